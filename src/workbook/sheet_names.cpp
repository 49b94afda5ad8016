#include "workbook/sheet_names.hpp"

#include <string>

#include "jsontext/json_text.hpp"
#include "workbook/workbook.hpp"
#include "workbook/xml_text.hpp"

namespace workbook {
namespace {

constexpr std::string_view Forbidden = "[]:*?/\\";
constexpr std::string_view Reserved = "History";
constexpr std::string_view Unnamed = "Лист";
constexpr std::string_view Replacement = "_";

// The length of the character that starts `text`: a byte that starts no valid UTF-8 sequence is
// taken alone, so that every text splits into characters.
std::size_t characterLength(std::string_view text) {
    const std::size_t length = jsontext::validUtf8Length(text);
    return length == 0 ? 1 : length;
}

// The code point of one character as characterLength splits them; a byte of no valid sequence gets
// one of its own that no character has.
char32_t codePoint(std::string_view character) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80)
        return 0xDC00 + static_cast<unsigned char>(character[0]);
    return jsontext::codePointOf(character);
}

// Control characters, what Excel keeps out of sheet names, and what XML cannot hold at all.
bool refused(std::string_view character) {
    const char32_t c = codePoint(character);
    return c < 0x20 || c == 0x7F || (c < 0x80 && Forbidden.find(static_cast<char>(c)) != std::string_view::npos) ||
           (c >= 0xDC80 && c <= 0xDCFF) || !xmlAllows(c);
}

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
    if (c >= U'Ѐ' && c <= U'Џ') return c + (U'ѐ' - U'Ѐ');  // Ё and the other letters before А
    return c;
}

std::size_t units(std::string_view character) { return codePoint(character) > 0xFFFF ? 2 : 1; }

// The longest start of `text` of at most `limit` UTF-16 units, cut between characters.
std::string_view cut(std::string_view text, std::size_t limit) {
    std::size_t used = 0, end = 0;
    while (end < text.size()) {
        const std::size_t length = characterLength(text.substr(end));
        const std::size_t more = units(text.substr(end, length));
        if (used + more > limit) break;
        used += more;
        end += length;
    }
    return text.substr(0, end);
}

std::string_view trimQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
    return text;
}

bool taken(const Workbook& workbook, std::string_view name) {
    if (sameSheetName(name, Reserved)) return true;
    for (const Sheet& sheet : workbook.sheets)
        if (sameSheetName(sheet.Name, name)) return true;
    return false;
}

}  // namespace

std::size_t sheetNameLength(std::string_view name) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = characterLength(name.substr(at));
        count += units(name.substr(at, length));
        at += length;
    }
    return count;
}

bool sheetNameAllowed(std::string_view name) {
    if (name.empty() || sheetNameLength(name) > SheetNameMax || name.front() == '\'' || name.back() == '\'') return false;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = characterLength(name.substr(at));
        if (refused(name.substr(at, length))) return false;
        at += length;
    }
    return !sameSheetName(name, Reserved);
}

bool sameSheetName(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t la = characterLength(a.substr(i)), lb = characterLength(b.substr(j));
        if (lower(codePoint(a.substr(i, la))) != lower(codePoint(b.substr(j, lb)))) return false;
        i += la;
        j += lb;
    }
    return i == a.size() && j == b.size();
}

std::string freeSheetName(const Workbook& workbook, std::string_view wanted) {
    std::string clean;
    for (std::size_t at = 0; at < wanted.size();) {
        const std::size_t length = characterLength(wanted.substr(at));
        const std::string_view character = wanted.substr(at, length);
        if (refused(character)) clean += Replacement;
        else clean += character;
        at += length;
    }
    std::string_view base = trimQuotes(cut(trimQuotes(clean), SheetNameMax));
    if (base.empty()) base = Unnamed;
    std::string name(base);
    for (std::size_t n = 2; taken(workbook, name); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = std::string(cut(base, SheetNameMax - suffix.size())) + suffix;
    }
    return name;
}

}  // namespace workbook
