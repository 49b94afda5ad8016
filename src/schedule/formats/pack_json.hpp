#pragma once
// The generator's whole state as JSON (Dump): the field names as keys, "name", "cabinets" and
// "is_computer" for teachers and cabinets, map keys in byte order, and null for an absent map.
// unpack_json.hpp reads it back.

#include <string>
#include <system_error>

#include "schedule/generator.hpp"

namespace schedule {

// Indented with tabs.
std::string packJSON(const Generator& generator) noexcept;

// Writes the state indented with tabs to the file (writeFile's error).
std::error_code writeJSON(const std::string& path, const Generator& generator) noexcept;

}  // namespace schedule
