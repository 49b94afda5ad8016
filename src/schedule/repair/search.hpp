#pragma once
// The repair search: after the day-by-day placement has made a week, places what it left out,
// moving or swapping the lessons that stand in the way, within the placement's hard rules:
//   - a teacher and a room serve one lesson per slot;
//   - a group's half (subgroup A or B) sits one lesson per slot; a whole-group lesson takes both;
//   - a double-staffed whole-group lesson has its two teachers in two different rooms;
//   - at most the daily limit of lessons per subgroup, with no gap between them;
//   - the open slots of each day;
//   - a subject's practice comes on a later day than every lesson of its theory;
//   - practice of a computer subject in a computer room; every lesson in a room of its teacher
//     (their own list, then the shared pool);
//   - the weekly quotas: a subgroup gets no more lessons of a subject than the week asks.
// (The figures are the week's rules, RepairOptions::rules: schedule/rules/week_rules.hpp.)
// With the college's own rules, divisions and part lessons (RepairOptions::collegeRules, divisions,
// partLessons) also: lessons of parts that share students never meet in a slot, a lesson of
// several pairs takes them consecutively in one room, and the hard college rules hold (what a
// partial week cannot keep at every step, pairs a day at least and windows a week at most, is
// weighed heavily instead); see the README beside this folder.
// Then, with every lesson placed that it could place, it lowers the soft scores: windows in
// teachers' days, a subject's lessons crowded onto one day, unevenly filled days, as the rules weigh them.
//
// Deterministic for a given seed and input, whatever other threads do; bounded by a time budget
// (the search stops early once nothing is missing and the soft scores stop improving).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/repair/scores.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"

namespace schedule {

// Lessons of a load row that the day-by-day placement does not place, since its week cannot say
// them: a part's lessons (a half's or a brigade's) and lessons of more than one pair. The search
// places them with the rest, under the same rules.
struct PartLesson {
    std::string group;
    std::string part;  // "" the whole group, "A" or "B" a half, else a part of one of its divisions
    std::string subject, teacher;
    std::string teacher2;  // "" none; else it meets the same part at once, in a room of its own
    bool computerRoom = false;  // a room with computers
    std::uint64_t students = 0;  // who meets in each room
    std::uint64_t lessons = 0;   // a week
    int length = 1;              // consecutive pairs each, in one room
};

struct RepairOptions {
    std::uint64_t seed = 1;
    std::chrono::milliseconds budget{2000};
    // Spend part of the budget on the soft scores once every lesson is placed.
    bool improveSoftScores = true;
    rules::RuleSet rules = rules::defaults();  // the week's rules the search keeps
    // The college's own rules, hard ones kept, weighted ones weighed; empty: none.
    std::vector<rules::CollegeRule> collegeRules;
    // Groups' divisions beyond their halves, and the lessons of their parts or of several pairs.
    std::vector<rules::GroupDivisions> divisions;
    std::vector<PartLesson> partLessons;
};

// One group half's lessons of a subject that the week could not hold.
struct Unplaced {
    std::string group;
    std::string subject;
    Audience who = Audience::WholeGroup;
    LessonKind kind = LessonKind::Theory;
    std::uint64_t count = 0;
    // Why, in Russian for the office, and whether no complete week could hold them at all (a
    // teacher asked for more lessons than the week has slots, a group asked for more than its
    // daily limit allows a week, no room the lesson may use) rather than this search not finding one.
    std::string reason;
    bool impossible = false;
    // Of a part lesson (PartLesson): its part and length; the index of the college rule that is
    // why, when one is (into RepairOptions::collegeRules).
    std::string part;
    int length = 1;
    std::optional<std::size_t> rule;
};

struct RepairResult {
    std::size_t asked = 0;         // lessons asked of the week: a lesson is one slot of one group half, or of the whole group
    std::size_t placedBefore = 0;  // lessons the day-by-day placement had placed
    std::size_t placed = 0;        // lessons placed after the repair
    std::size_t moved = 0;         // lessons of the day-by-day week that now stand elsewhere
    std::vector<Unplaced> unplaced;
    SoftScores before;  // of the day-by-day week
    SoftScores after;
    std::uint64_t iterations = 0;
    std::chrono::milliseconds took{0};
    // Every lesson placed, in the lesson form, whole-group, halves, parts and several pairs alike
    // (a double-staffed lesson is two entries, one per half with its own teacher and room, as a
    // saved week keeps it).
    std::vector<rules::PlacedLesson> lessons;
};

// `groups` with their counters as they were before the week was generated, `teachers` with their
// rooms, `pool` the rooms open to every teacher (empty when there is none); `week` as seven calls
// of Generate gave it (Monday to Saturday, then Sunday), changed in place into the repaired week.
RepairResult repairWeek(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, WeekList& week,
                        const RepairOptions& options) noexcept;

}  // namespace schedule
