#pragma once
// The generator's JSON forms.
//
// A generated day is an array of {"Day": n, "Group": name, "Table": [11 × {"Subject": [A, B],
// "Teacher": [A, B], "Cabinet": [A, B]}]}, or null when the day has no groups. The generation
// endpoint answers a week as an array of seven such days: weekJSON(week) + "\n".
//
// The generator's state (Dump) uses the field names as keys, "name", "cabinets" and
// "is_computer" for teachers and cabinets, map keys in byte order, and null for an absent map.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "schedule/generator.hpp"
#include "schedule/models.hpp"

namespace schedule {

// Compact, as replies are sent.
std::string weekJSON(const WeekList& week) noexcept;

// The data feeds, compact: teachers in the teachers file's form, subjects with their field names
// as keys. A list without entries is null.
std::string teachersJSON(const std::vector<Teacher>& teachers) noexcept;
std::string subjectsJSON(const std::vector<Subject>& subjects) noexcept;

// Indented with tabs.
std::string packJSON(const Generator& generator) noexcept;
// Reads a dump back with the input files' rules; no generator when the text is invalid or
// "Day" is not 0 to 6, or a reservation list does not hold exactly SlotsPerDay entries.
std::optional<Generator> unpackJSON(std::string_view text) noexcept;

// Writes the state indented with tabs to the file (writeFile's error).
std::error_code writeJSON(const std::string& path, const Generator& generator) noexcept;

}  // namespace schedule
