#pragma once
// The repair search's view of a week: every lesson the week asks for is a unit (one slot of a
// group half, or of the whole group, for one subject, theory or practice; or a part's lesson of
// one or more consecutive pairs) with the teachers and rooms it may take, and groups, teachers and
// rooms are numbered, so that the search works on arrays. A group's students are atoms: the cross
// product of its halves and the parts of its declared divisions, so that two lessons clash exactly
// when their atoms meet. Read from the groups' counters, the part lessons and the day-by-day week,
// written back into that week; the college's rules are read into arrays beside them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/repair/search.hpp"
#include "schedule/rules/college_rules.hpp"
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
    int length = 1;       // consecutive pairs from `time`, one room, one day
    std::vector<int> atoms;  // the students it seats (ascending atom numbers of its group)
    int part = None;      // a part lesson's index into Problem::parts; None: a load row of the groups
    int daysApart = 0;    // a hard subject-days-apart: its subject's other lessons this many days away
    int daysApartRule = None;  // the college rule that asks it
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
    std::vector<int> parts;             // its part lessons' units, outside theory-before-practice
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
    // Its atoms are firstAtom … firstAtom + 2 × perHalf − 1: half A's perHalf, then half B's, each
    // run the cross product of its divisions' parts (the first division varying slowest).
    int firstAtom = 0, perHalf = 1;
    std::vector<std::vector<std::string>> divisions;
    int mostADay = 0;       // an atom's lessons a day: the week's rule, or a harder college rule
    int mostADayRule = None;  // the college rule that sets it, if one does
};

// A soft limit of a teacher or a group (a weighted college rule, or a hard one a partial week
// cannot keep at every step: min-per-day and max-windows), weighed per breach.
struct SoftLimit {
    rules::CollegeKind kind;
    int figure;
    std::uint64_t weight;
};

// What a breach of a hard rule the search can only weigh costs, against the week's soft scores.
inline constexpr std::uint64_t HeavyWeight = 1000;

struct TeacherLimits {
    int mostADay = Slots, mostDays = Days;          // hard
    int mostADayRule = None, mostDaysRule = None;   // the rules that set them
    std::vector<SoftLimit> soft;
    std::vector<SoftLimit> heavy;  // hard min-per-day and max-windows, weighed in the search too
};

// The college's rules in the search's numbering. Empty (any false) when none are given.
struct CollegeOfWeek {
    bool any = false;
    std::vector<rules::CollegeRule> rules;
    // Per teacher, group and room × time: the hard rule that closes it, or None.
    std::vector<int> teacherClosed, groupClosed, roomClosed;
    // Per teacher, group and room × time: what a lesson there costs (weighted unavailability).
    std::vector<std::uint32_t> teacherCost, groupCost, roomCost;
    std::vector<TeacherLimits> teachers;
    std::vector<std::vector<SoftLimit>> groupSoft;  // weighted group-max-per-day, per group
    // Weighted subject-days-apart, per subject of a group (Problem::subjects): figure and weight.
    std::vector<SoftLimit> subjectSoft;
    bool anySoft = false;  // some limit above is weighed
};

struct Problem {
    rules::RuleSet rules;  // the week's rules the search keeps
    std::vector<GroupOfWeek> groups;
    int atoms = 0;             // of all groups
    std::vector<int> atomGroup;  // each atom's group
    std::vector<SubjectOfGroup> subjects;
    std::vector<std::string> teachers;
    std::vector<std::string> rooms;
    std::vector<Unit> units;
    std::vector<Beyond> beyond;
    std::vector<std::string> parts;  // the part of each part lesson (RepairOptions::partLessons)
    CollegeOfWeek college;
};

// Whether an atom is in half B of its group.
inline bool inHalfB(const Problem& p, int group, int atom) { return atom - p.groups[group].firstAtom >= p.groups[group].perHalf; }

// The part a unit seats: "" the whole group, "A", "B", or a division's part.
const std::string& partOf(const Problem& problem, const Unit& unit);
// Whether the group's week tables (two halves a row) can say the unit: a whole group's or a half's lesson.
bool inTables(const Problem& problem, const Unit& unit);

// The units the week asks for, those the day-by-day week placed with their places, the part
// lessons and the college's rules of `options`.
Problem readProblem(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, const WeekList& week,
                    const RepairOptions& options);

// The college's rules read into problem.college, the units' days apart and the groups' daily
// limits (college_model.cpp); once the units and rooms are numbered.
void readCollegeRules(Problem& problem, const std::vector<rules::CollegeRule>& rules);

// Whether the college's hard rules let the unit stand at `time` in these rooms (every pair of it).
bool openFor(const Problem& problem, const Unit& unit, int time, int room, int room2);

// Rewrites the week's tables of Monday to Saturday from where the units stand (what they can say).
void writeWeek(const Problem& problem, WeekList& week);

// Every placed unit in the lesson form, by the week's names.
std::vector<rules::PlacedLesson> placedLessons(const Problem& problem);

}  // namespace schedule::repair
