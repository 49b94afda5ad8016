#pragma once
// A parsed JSON document that keeps what the generator's readers must judge and a DOM loses:
// the source text of every number ("-0", "1.0" and "1e2" are not unsigned integers).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace schedule::json {

struct Node {
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // a string's value (invalid UTF-8 replaced), or a number's source text
    std::vector<std::string> keys;  // an object's keys, in document order
    std::vector<Node> items;  // array elements, or object values parallel to `keys`
};

// The whole text must be one JSON value, surrounded only by white space. Containers nested
// deeper than any record reaches keep only their kind, so the tree stays shallow whatever the
// input's nesting.
std::optional<Node> parse(std::string_view text) noexcept;

}  // namespace schedule::json
