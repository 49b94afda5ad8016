#include "json_fields.hpp"

#include <charconv>
#include <optional>

namespace schedule::json {
namespace {

// Letter case is folded as Unicode simple case folding does for keys that spell ASCII field
// names: ASCII letters, and the two non-ASCII letters that fold onto them, U+017F (long s) and
// U+212A (Kelvin sign).
std::optional<char> foldedAt(std::string_view key, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
        ++i;
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    if (key.substr(i, 2) == "\xC5\xBF") {
        i += 2;
        return 's';
    }
    if (key.substr(i, 3) == "\xE2\x84\xAA") {
        i += 3;
        return 'k';
    }
    return std::nullopt;
}

bool equalFold(std::string_view key, std::string_view field) {
    std::size_t i = 0, j = 0;
    while (i < key.size() && j < field.size()) {
        const auto k = foldedAt(key, i);
        if (!k) return false;
        char f = field[j++];
        if (f >= 'A' && f <= 'Z') f = static_cast<char>(f + 32);
        if (*k != f) return false;
    }
    return i == key.size() && j == field.size();
}

}  // namespace

std::size_t matchField(std::string_view key, std::initializer_list<std::string_view> fields) {
    std::size_t i = 0;
    for (const auto field : fields) {
        if (field == key) return i;
        ++i;
    }
    // Exact matches are tried over all fields first: with fields "name" and "Name", the key "Name"
    // gives 1, where a single case-blind pass would give 0.
    i = 0;
    for (const auto field : fields) {
        if (equalFold(key, field)) return i;
        ++i;
    }
    return fields.size();
}

bool readUint(const Node& node, std::uint64_t& value) {
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::Number) return false;
    const std::string& digits = node.text;
    // A sign, fraction or exponent is refused even when the value would be a whole number.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
    const char* end = digits.data() + digits.size();
    std::uint64_t parsed = 0;
    const auto result = std::from_chars(digits.data(), end, parsed);
    // Overflow shows in ec; ptr short of the end means trailing text, as in "1.0", where parsing
    // stops at the dot.
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = parsed;
    return true;
}

bool readBool(const Node& node, bool& value) {
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::Bool) return false;
    value = node.flag;
    return true;
}

bool readString(const Node& node, std::string& value) {
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::String) return false;
    value = node.text;
    return true;
}

}  // namespace schedule::json
