#pragma once
// A generated week in the generation endpoint's form. A generated day is an array of {"Day": n,
// "Group": name, "Table": [11 × {"Subject": [A, B], "Teacher": [A, B], "Cabinet": [A, B]}]}, or
// null when the day has no groups; the endpoint answers a week as an array of seven such days:
// weekJSON(week) + "\n".

#include <string>

#include "schedule/models.hpp"

namespace schedule {

// Compact, as replies are sent.
std::string weekJSON(const WeekList& week) noexcept;

}  // namespace schedule
