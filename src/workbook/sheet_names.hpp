#pragma once
// The sheet names spreadsheet programs accept. One rule for the check when a sheet is added and
// for the making of a name from any text, so that a made name is never refused.

#include <cstddef>
#include <string_view>

namespace workbook {

inline constexpr std::size_t SheetNameMax = 31;

// Excel counts a name in UTF-16 units: a character beyond U+FFFF counts twice.
std::size_t sheetNameLength(std::string_view name);

// Not empty, at most 31 long, none of []:*?/\, a control character, a character XML cannot hold
// (xml_text.hpp) or a byte that is not UTF-8, no ' at either end, and not
// "History", which Excel keeps for itself.
bool sheetNameAllowed(std::string_view name);

// Whether a spreadsheet program takes the two for one name: equal but for the case of Latin and
// Cyrillic letters.
bool sameSheetName(std::string_view a, std::string_view b);

}  // namespace workbook
