#pragma once
// Where the units stand, kept so that every hard rule holds at all times: who occupies each
// teacher's, room's and atom's slot (an atom: students of a group that no lesson divides), and,
// for a unit and a place, the units that would have to give way for it to stand there (the
// search then takes them out and places them again later).

#include <array>
#include <cstdint>
#include <vector>

#include "schedule/repair/model.hpp"

namespace schedule::repair {

struct Place {
    int time = None, room = None, room2 = None;
};

class State {
public:
    explicit State(Problem& problem);

    Problem& problem() { return problem_; }
    const Problem& problem() const { return problem_; }
    std::size_t placedCount() const { return placed_; }

    // The units that stand in the way of `unit` at `place`, so that with them taken out and `unit`
    // moved there every rule holds: those in the same slots of its teacher(s), room(s) or atoms;
    // those of its subject on the wrong side of theory-before-practice or nearer than its days
    // apart; those that the day's rules push out (a fourth lesson, or lessons cut off by a gap,
    // there or where a unit leaves); and those of its teachers beyond their pairs a day or days a
    // week. `out` is cleared first; `unit` itself is never in it.
    void obstacles(int unit, const Place& place, std::vector<int>& out);

    // Needs no obstacle in the way.
    void put(int unit, const Place& place);
    void take(int unit);

    // The unit in a teacher's slot, or None.
    int inTeacher(int teacher, int time) const { return teachers_[teacher * Times + time]; }
    // The unit in an atom's slot, or None.
    int inAtom(int atom, int time) const { return atomAt(atom, time); }
    // Two one-pair lessons of the same atoms on one day may exchange their slots, each keeping its
    // rooms, when their teachers and rooms are free (and open) in the other's slot: the atoms' days
    // keep their shape, so no other rule can break.
    bool swappable(int a, int b) const;
    void swapSlots(int a, int b);

    // Soft scores of what a unit touches, for comparing a move: its teachers' windows on a day,
    // its atoms' lessons per day, its subject's lessons on one day.
    std::uint64_t teacherWindows(int teacher, int day) const;
    // How the teacher's windows on that day change with `unit` (moved) there.
    int windowsGained(int unit, int teacher, int time) const;
    std::uint64_t dayImbalance(int atom) const;
    std::uint64_t crowding(int atom, int subject, int day) const;
    bool counts(int atom) const;  // an undivided group is scored by its half A alone

    // The teacher's pairs of each day, as slot masks, leaving `unit` out.
    std::array<unsigned, Days> teacherDays(int teacher, int unit = None) const;
    // What the college's weighed limits cost: a teacher's over the week (of the limits given), a
    // group's atom on a day, and a unit's own (weighted unavailability, a subject's days apart).
    static std::uint64_t limitsCost(const std::vector<SoftLimit>& limits, const std::array<unsigned, Days>& days);
    std::uint64_t atomCost(int atom, int day) const;
    std::uint64_t ownCost(int unit) const;

private:
    int& teacherAt(int teacher, int time) { return teachers_[teacher * Times + time]; }
    int& roomAt(int room, int time) { return rooms_[room * Times + time]; }
    int& atomAt(int atom, int time) { return atoms_[atom * Times + time]; }
    int atomAt(int atom, int time) const { return atoms_[atom * Times + time]; }
    bool freeFor(int at, int other) const { return at == None || at == other; }

    void mark(int unit);
    bool marked(int unit) const { return unit != None && marks_[unit] == epoch_; }
    void settleDay(int unit, const Place& place, int atom, int day);
    void settlePending(int unit, const Place& place);
    void limitTeacher(int unit, int teacher, const Place& place);
    void keepDaysApart(int unit, const Place& place);

    Problem& problem_;
    std::vector<int> teachers_, rooms_, atoms_;
    std::size_t placed_ = 0;
    // obstacles(): the units gathered so far (by epoch) and the atom-days still to look at.
    std::vector<std::uint32_t> marks_;
    std::uint32_t epoch_ = 0;
    std::vector<int>* out_ = nullptr;
    std::vector<std::pair<int, int>> pending_;
};

}  // namespace schedule::repair
