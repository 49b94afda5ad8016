#pragma once
// The repair search's view of a week: every lesson the week asks for is a unit (one slot of a
// group half, or of the whole group, for one subject, theory or practice) with the teachers and
// rooms it may take, and groups, teachers and rooms are numbered, so that the search works on
// arrays. Read from the groups' counters and the day-by-day week, written back into that week.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/rules/week_rules.hpp"

namespace schedule::repair {

// A time is a slot of the week, counted from Monday's first: day by day, slot by slot.
inline constexpr int Days = rules::DaysAWeek;
inline constexpr int Slots = static_cast<int>(SlotsPerDay);
inline constexpr int Times = Days * Slots;
inline constexpr int None = -1;

inline int dayOf(int time) { return time / Slots; }  // 0 is Monday: the day number less rules::FirstDay
inline int slotOf(int time) { return time % Slots; }
inline int timeOf(int dayNumber, int slot) { return (dayNumber - rules::FirstDay) * Slots + slot; }
// A time the week's rules open (rules::Kind::OpenSlots).
bool allowedTime(const rules::RuleSet& rules, int time);

struct Unit {
    int group = 0;
    int subject = 0;  // index into Problem::subjects
    Audience who = Audience::WholeGroup;
    LessonKind kind = LessonKind::Theory;
    int teacher = None;   // None: the subject's teacher is not among the teachers
    int teacher2 = None;  // a double-staffed whole-group lesson: the teacher of half B
    std::vector<int> rooms;   // in the teacher's order of preference, then the pool
    std::vector<int> rooms2;  // the second teacher's, for a double-staffed lesson
    std::uint64_t students = 0;  // who sits in each of its rooms (seats.hpp)
    // A room of the teacher's (the second teacher's) was left out of rooms (rooms2) for its seats
    // alone, to tell why a unit that has none cannot be placed.
    bool roomsTooSmall = false, rooms2TooSmall = false;
    int time = None, room = None, room2 = None;
    // Where the day-by-day week had it.
    int startTime = None, startRoom = None, startRoom2 = None;
};

struct SubjectOfGroup {
    int group = 0;
    std::string name;
    std::vector<int> theory, practice;  // its units
};

// A group half holds at most this many units of the week: its slots, whatever the counters ask.
// No week places more (the daily limit on six days is less), so what is asked beyond it is left
// out before anything is allocated and only counted, which keeps the search's memory within the
// week's size (groups × days × slots) however large a figure of the load is.
inline constexpr std::uint64_t MostUnitsOfHalf = Times;

// Lessons asked beyond a half's MostUnitsOfHalf: counted, never made into units, never placed.
struct Beyond {
    Unit like;  // what each of them would be, for the reason they are left out
    std::uint64_t count = 0;
};

struct GroupOfWeek {
    std::string name;
    bool split = false;  // subgroups A and B take practice apart
};

struct Problem {
    rules::RuleSet rules;  // the week's rules the search keeps
    std::vector<GroupOfWeek> groups;
    std::vector<SubjectOfGroup> subjects;
    std::vector<std::string> teachers;
    std::vector<std::string> rooms;
    std::vector<Unit> units;
    std::vector<Beyond> beyond;
};

// The halves a unit sits in: half 2g is group g's subgroup A, 2g+1 its subgroup B; a whole-group
// lesson takes both.
inline int firstHalf(const Unit& u) { return 2 * u.group + (u.who == Audience::SubgroupB ? 1 : 0); }
inline int lastHalf(const Unit& u) { return 2 * u.group + (u.who == Audience::SubgroupA ? 0 : 1); }

// The units the week asks for, those the day-by-day week placed with their places.
Problem readProblem(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, const WeekList& week,
                    const rules::RuleSet& rules);

// Rewrites the week's tables of Monday to Saturday from where the units stand.
void writeWeek(const Problem& problem, WeekList& week);

}  // namespace schedule::repair
