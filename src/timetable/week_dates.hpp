#pragma once
// The dates of a saved week, which keeps its Monday as text.

#include <chrono>
#include <optional>
#include <string_view>

namespace timetable {

// The date written YYYY-MM-DD; nullopt when the text is no such date.
std::optional<std::chrono::sys_days> dateOf(std::string_view text);

}  // namespace timetable
