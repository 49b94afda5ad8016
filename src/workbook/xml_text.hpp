#pragma once
// Text as XML 1.0 can hold it. A workbook is XML inside, and XML has no way at all, escaped or
// not, to hold U+0000–U+0008, U+000B, U+000C, U+000E–U+001F, the surrogates, U+FFFE and U+FFFF:
// a workbook with one of them in a cell or a sheet name opens in no spreadsheet program.

#include <string>
#include <string_view>

namespace workbook {

// Whether XML 1.0 holds the character (tab, line feed and carriage return it does).
bool xmlAllows(char32_t c);

// `text` without the characters XML cannot hold; a byte that is not UTF-8 becomes U+FFFD. Text
// that holds neither comes back as it is.
std::string xmlClean(std::string_view text);

}  // namespace workbook
