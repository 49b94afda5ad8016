#pragma once
// Where the units stand, kept so that every hard rule holds at all times: who occupies each
// teacher's, room's and group half's slot, and, for a unit and a place, the units that would have
// to give way for it to stand there (the search then takes them out and places them again later).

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
    std::size_t placedCount() const { return placed_; }

    // The units that stand in the way of `unit` at `place`, so that with them taken out and `unit`
    // moved there every rule holds: those in the same slot of its teacher(s), room(s) or group
    // half(s); those of its subject on the wrong side of theory-before-practice; and those that the
    // day's rules push out (a fourth lesson, or lessons cut off by a gap, there or where a unit
    // leaves). `out` is cleared first; `unit` itself is never in it.
    void obstacles(int unit, const Place& place, std::vector<int>& out);

    // Needs no obstacle in the way.
    void put(int unit, const Place& place);
    void take(int unit);

    // The unit in a group half's slot, or None.
    int inHalf(int half, int time) const { return halfAt(half, time); }
    // Two lessons of the same group halves on one day may exchange their slots, each keeping its
    // rooms, when their teachers and rooms are free in the other's slot: the halves' days keep
    // their shape, so no other rule can break.
    bool swappable(int a, int b) const;
    void swapSlots(int a, int b);

    // Soft scores of what a unit touches, for comparing a move: its teachers' windows on a day,
    // its halves' lessons per day, its subject's lessons on one day.
    std::uint64_t teacherWindows(int teacher, int day) const;
    // How the teacher's windows on that day change with `unit` (moved) there.
    int windowsGained(int unit, int teacher, int time) const;
    std::uint64_t dayImbalance(int half) const;
    std::uint64_t crowding(int half, int subject, int day) const;
    bool counts(int half) const;  // an undivided group is scored by its half A alone

private:
    int& teacherAt(int teacher, int time) { return teachers_[teacher * Times + time]; }
    int& roomAt(int room, int time) { return rooms_[room * Times + time]; }
    int& halfAt(int half, int time) { return halves_[half * Times + time]; }
    int halfAt(int half, int time) const { return halves_[half * Times + time]; }
    bool freeFor(int at, int other) const { return at == None || at == other; }

    void mark(int unit);
    bool marked(int unit) const { return unit != None && marks_[unit] == epoch_; }
    void settleDay(int unit, const Place& place, int half, int day);

    Problem& problem_;
    std::vector<int> teachers_, rooms_, halves_;
    std::size_t placed_ = 0;
    // obstacles(): the units gathered so far (by epoch) and the half-days still to look at.
    std::vector<std::uint32_t> marks_;
    std::uint32_t epoch_ = 0;
    std::vector<int>* out_ = nullptr;
    std::vector<std::pair<int, int>> pending_;
    int mostADay_;  // a half's lessons a day, by the week's rules (at most a day's slots)
};

}  // namespace schedule::repair
