#pragma once
// A saved week held to the college's rules (schedule/rules/college_rules.hpp, the one definition):
// its lessons read back as the rules see them, a lesson of several pairs from its rows, and what
// each rule finds broken. The saved week's check answers with it, and a hand edit is refused for
// a hard rule it would break that the week did not break before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/names.hpp"

namespace timetable {

// A load row whose lessons are each `length` consecutive pairs in one room (its "Pairslength").
struct LongLoad {
    std::uint64_t id = 0;  // the load row's ID
    std::uint64_t group = 0, subject = 0;
    std::string part;  // "" the whole group
    std::uint64_t length = 1;
};

// One hard rule broken, as the check answers it: the rule in words, its kind and the stored
// rule's ID (0 for a rule no record holds), whom, where and the whole sentence.
struct HardBreach {
    std::string rule, kind;
    std::uint64_t id = 0;
    std::string who, where, text;
};

// A weighted rule broken `count` times, each costing `weight`.
struct SoftBreach {
    std::string rule, kind;
    std::uint64_t id = 0, weight = 0, count = 0;
};

struct RuleCheck {
    std::vector<HardBreach> hard;
    std::vector<SoftBreach> soft;
};

// The saved week's rows as lessons: the rows of a long load row's group, part and subject that
// follow one another on a day with one teacher and one room make lessons of its length (the last
// shorter when the run is not a multiple of it); every other row is a lesson of one pair.
std::vector<schedule::rules::PlacedLesson> placedLessons(const std::vector<records::Weeklesson>& rows,
                                                         const WeekNames& names, const std::vector<LongLoad>& longLoad);

// Runs of a long load row's rows that are no multiple of its length: each a hard breach.
std::vector<HardBreach> lengthBreaches(const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                                       const std::vector<LongLoad>& longLoad);

// Rows at a pair the college's day rules close (its open slots, Weekdays, Slotsperday): each a hard breach.
std::vector<HardBreach> closedSlotBreaches(const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                                           const schedule::rules::RuleSet& dayRules);

// Every rule against lessons placed as the rules see them (a generated week's): hard breaches one
// by one, weighted rules summed.
RuleCheck checkLessons(const std::vector<schedule::rules::CollegeRule>& rules,
                       const std::vector<schedule::rules::GroupDivisions>& divisions,
                       const std::vector<schedule::rules::PlacedLesson>& lessons);

// Every rule against the saved week's rows (checkLessons over placedLessons), and the runs of its
// long load rows (lengthBreaches).
RuleCheck checkRules(const std::vector<schedule::rules::CollegeRule>& rules,
                     const std::vector<schedule::rules::GroupDivisions>& divisions,
                     const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                     const std::vector<LongLoad>& longLoad);

// The rules a week is held to: the college's, and the daily limit of every group the week's
// rules give (`mostADay`) unless the college has a rule of its own for every group.
std::vector<schedule::rules::CollegeRule> withDailyLimit(std::vector<schedule::rules::CollegeRule> rules,
                                                         std::uint64_t mostADay);

// The first hard rule `after` breaks that `before` did not break (or broke fewer times there), in
// the words of the breach; none when the edit breaks nothing new.
std::optional<std::string> newHardBreach(const std::vector<schedule::rules::CollegeRule>& rules,
                                         const std::vector<schedule::rules::GroupDivisions>& divisions,
                                         const std::vector<records::Weeklesson>& before,
                                         const std::vector<records::Weeklesson>& after, const WeekNames& names,
                                         const std::vector<LongLoad>& longLoad);

}  // namespace timetable
