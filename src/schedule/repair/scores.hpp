#pragma once
// The soft scores of a week: what the repair search lowers once every lesson it could place is
// placed (search.hpp), and what weeks made otherwise are compared by.

#include <cstdint>

#include "schedule/models.hpp"
#include "schedule/rules/week_rules.hpp"

namespace schedule {

// Lower is better for each.
struct SoftScores {
    std::uint64_t teacherWindows = 0;   // empty slots between a teacher's first and last lesson of a day
    std::uint64_t crowdedSubjects = 0;  // lessons of a subject beyond the first on one day, per group half
    std::uint64_t dayImbalance = 0;     // Σ over group halves of (fullest day − emptiest day) in lessons; an undivided group counts once
};

// The soft scores of a week in the form seven calls of Generate give (Monday to Saturday, then
// Sunday), read from its tables by name. `rules` tell which groups are split, so count two halves.
SoftScores softScores(const GroupMap& groups, const WeekList& week,
                      const rules::RuleSet& rules = rules::defaults()) noexcept;

}  // namespace schedule
