/*
 * Matches JSON keys to field names and converts scalar nodes to values. The object reader in the
 * header asks for a key's position, then its callback picks the conversion. Each conversion writes
 * its target only on success.
 */
#include "schedule/formats/json_fields.hpp"

#include <charconv>
#include <optional>

#include "jsontext/json_text.hpp"

namespace schedule::json {

using jsontext::equalFold;

std::size_t matchField(std::string_view key, std::initializer_list<std::string_view> fields) {
    // Exact matches are sought first over the whole list, so with fields "name" and "Name" the key
    // "Name" gives 1, not 0.
    std::size_t i = 0;
    for (const auto field : fields) {
        if (field == key) return i;
        ++i;
    }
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
    // For "1e2" parsing stops at the e, short of the end; 18446744073709551616, one past the
    // 64-bit maximum, gives a range error.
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
