#pragma once
// The two input files. Keys are matched without regard to letter case, unknown keys are
// ignored, a missing key or null leaves its field empty, zero or false. A syntax error, a value
// of the wrong type, or a number that is negative, fractional or beyond 64 bits makes the whole
// file invalid, and so does a file that is missing or cannot be read: the answer is then no map.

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

// A JSON array of {"name", "cabinets": [{"name", "is_computer"}]}; a later teacher of the same
// name replaces the earlier one.
std::optional<TeacherMap> ReadTeachers(const std::string& path) noexcept;
std::optional<TeacherMap> teachersFromJSON(std::string_view text) noexcept;

// A week as the generation endpoint answers it: an array of 7 days, each null or an array of
// {"Day", "Group", "Table": 11 × {"Subject", "Teacher", "Cabinet": [A, B]}}. Every key must be
// there (letter case aside; other keys are ignored) and hold a value of its kind. No week when
// the text is anything else; `error` then says what is wrong, for the client.
std::optional<WeekList> weekFromJSON(std::string_view text, std::string& error) noexcept;

}  // namespace schedule
