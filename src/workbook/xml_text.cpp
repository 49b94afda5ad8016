/*
 * Checks a text first and rebuilds it only when the check finds something XML cannot hold. Both
 * passes step by the length of the UTF-8 character at hand, with zero standing for a byte that
 * starts no valid one.
 */
#include "workbook/xml_text.hpp"

#include "jsontext/json_text.hpp"

namespace workbook {
namespace {

constexpr std::string_view Unknown = "\xEF\xBF\xBD";  // U+FFFD

bool clean(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = jsontext::validUtf8Length(text.substr(at));
        if (length == 0 || !xmlAllows(jsontext::codePointOf(text.substr(at, length)))) return false;
        at += length;
    }
    return true;
}

}  // namespace

bool xmlAllows(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

std::string xmlClean(std::string_view text) {
    if (clean(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = jsontext::validUtf8Length(text.substr(at));
        if (length == 0) {
            out += Unknown;
            // Moving on by one byte keeps what follows: a stray 0xFF before "a" gives U+FFFD, then
            // "a".
            ++at;
            continue;
        }
        const std::string_view character = text.substr(at, length);
        // A valid character that XML refuses is dropped without a mark: "a", U+0001, "b" becomes
        // "ab".
        if (xmlAllows(jsontext::codePointOf(character))) out += character;
        at += length;
    }
    return out;
}

}  // namespace workbook
