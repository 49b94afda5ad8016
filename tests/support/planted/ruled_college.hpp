#pragma once
// Colleges with their own rules and a complete week planted in them that keeps every one: the
// week is built first, lesson by lesson, and the load and the rules are read off it, so a week
// that places 100 % of the load under every rule is known to exist.
//
// Beyond plantedCollege's shape (groups of 15 to 28, those above 20 in halves A and B for
// practice, slots 0 to 6 and 0 to 3 on Wednesday and Saturday, two teachers to a room, a third of
// the rooms computer rooms): every fourth group also has a division of three brigades «Б1», «Б2»,
// «Б3», each brigade with a load row of its own; one load row in ten is two pairs long (a whole
// group's, as a PartLesson of length 2); each group's lessons of one subject stand on different
// days. From the week:
//   - a third of the teachers are away one whole day (a day they teach nothing in the planted week):
//     "teacher-unavailable" over all its slots;
//   - every teacher who teaches: "teacher-max-per-day" at the pairs of their busiest planted day;
//   - every group: "subject-days-apart" Min 1, and "group-max-per-day" at its busiest planted day.
// Every rule is hard.

#include <cstdint>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/repair/search.hpp"
#include "schedule/rules/college_rules.hpp"

namespace planted {

struct RuledCollege {
    // Whole-group lessons and the halves' practice, one pair each, counters as the readers set
    // them (Week = SaveWeek = Theory + Practice, Practice A = B).
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;  // one room each
    // The brigades' rows and the rows two pairs long: what RepairOptions::partLessons takes.
    std::vector<schedule::PartLesson> partLessons;
    std::vector<schedule::rules::GroupDivisions> divisions;
    std::vector<schedule::rules::CollegeRule> rules;
    // The planted week, in RepairResult::lessons' form.
    std::vector<schedule::rules::PlacedLesson> week;
};

// The same arguments always give the same college. Tightness 0..1 as plantedCollege's: fewer
// teachers and rooms for the same kind of load.
RuledCollege ruledCollege(int groups, std::uint64_t seed, double tightness = 0.5);

// Every group on every day with every row empty: Generate's form of a week with nothing placed,
// for the repair search to start from.
schedule::WeekList emptyWeek(const schedule::GroupMap& groups);

}  // namespace planted
