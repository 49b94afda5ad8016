#pragma once
// The groups input file. Keys are matched without regard to letter case, unknown keys are
// ignored, a missing key or null leaves its field empty, zero or false. A syntax error, a value
// of the wrong type, or a number that is negative, fractional or beyond 64 bits makes the whole
// file invalid, and so does a file that is missing or cannot be read: the answer is then no map.
// The teachers file is read by the same rules (read_teachers.hpp).

#include <optional>
#include <string>
#include <string_view>

#include "schedule/models.hpp"

namespace schedule {

// A JSON array of {"name", "quantity", "subjects": [{"name", "teacher", "is_computer",
// "lessons": {"theory", "practice", "week"}}]}. A later group of the same name replaces the
// earlier one; a subject listed again for a group only names its second teacher.
std::optional<GroupMap> ReadGroups(const std::string& path) noexcept;
std::optional<GroupMap> groupsFromJSON(std::string_view text) noexcept;

}  // namespace schedule
