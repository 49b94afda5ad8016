#pragma once
// The generator's state read back from the form packJSON writes (pack_json.hpp).

#include <optional>
#include <string_view>

#include "schedule/generator.hpp"

namespace schedule {

// Reads a dump back with the input files' rules; no generator when the text is invalid or
// "Day" is not 0 to 6, or a reservation list does not hold exactly SlotsPerDay entries.
std::optional<Generator> unpackJSON(std::string_view text) noexcept;

}  // namespace schedule
