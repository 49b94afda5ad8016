#pragma once
// The teachers input file, read by the groups file's rules (read_groups.hpp): keys letter case
// aside, unknown keys ignored, a missing key or null an empty field; anything invalid, missing or
// unreadable gives no map.

#include <optional>
#include <string>
#include <string_view>

#include "schedule/models.hpp"

namespace schedule {

// A JSON array of {"name", "cabinets": [{"name", "is_computer"}]}; a later teacher of the same
// name replaces the earlier one.
std::optional<TeacherMap> ReadTeachers(const std::string& path) noexcept;
std::optional<TeacherMap> teachersFromJSON(std::string_view text) noexcept;

}  // namespace schedule
