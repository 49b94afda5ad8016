#pragma once
// The check of a saved week, whenever it is asked (after hand edits, or after the college's rules
// changed): every hard rule it breaks with whom and where, and how often each weighted rule is
// broken, by the college's rules as they stand now (timetable/college_setup.hpp), the runs of a
// load row of several pairs, the pairs its day rules close, and the clashes and seats a save is
// refused for (week_checks.hpp).

#include <cstdint>
#include <optional>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "timetable/week_rule_check.hpp"

namespace timetable {

// None when there is no such week. A week of the whole college (semester 0) is checked by each
// group's load of its current semester.
outcome::Result<std::optional<RuleCheck>> checkSavedWeek(db::Pool& pool, std::uint64_t week);

// The load rows whose lessons are each several pairs (Pairslength above 1).
std::vector<LongLoad> longLoadOf(const std::vector<records::Subjectofgroup>& load);

}  // namespace timetable
