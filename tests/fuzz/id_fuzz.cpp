// The id parser against a plain reading of its rule: an optional sign, then ASCII digits and
// nothing else, within the signed 64-bit range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "api/id_parse.hpp"

namespace {

std::optional<std::int64_t> expectedId(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    __int128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Past 2^63 the value is out of range either way; stop growing, keep checking the syntax.
        if (value <= static_cast<__int128>(INT64_MAX) + 1) value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT64_MIN || value > INT64_MAX) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const api::ParsedId parsed = api::parseId(text);
    const auto expected = expectedId(text);
    if (parsed.value != expected) {
        std::fprintf(stderr, "parseId disagrees: got %s, expected %s\n", parsed.value ? "a number" : "none",
                     expected ? "a number" : "none");
        std::abort();
    }
    // The operator is told why an id was refused.
    if (!parsed.value && parsed.failure.empty()) std::abort();
    return 0;
}
