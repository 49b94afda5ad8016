/*
 * Turns the text of an id into a signed 64-bit number, or into a message that quotes the text with
 * its control bytes made printable.
 */
#include "api/id_parse.hpp"

#include "console/lines.hpp"

namespace api {

ParsedId parseId(std::string_view text) {
    const auto failed = [&](std::string_view why) {
        return ParsedId{std::nullopt, "parsing id \"" + console::printablePath(text) + "\": " + std::string(why)};
    };
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return failed("invalid syntax");
    // Accumulate as a negative number so that the minimum value fits.
    std::int64_t value = 0;
    // The loop goes on after an overflow, so a later stray character is still reported as invalid
    // syntax.
    bool overflow = false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return failed("invalid syntax");
        const int d = c - '0';
        if (!overflow) {
            // Tested before multiplying, since signed overflow is undefined. At
            // -922337203685477580 a further 8 gives exactly the minimum, while a 9 is refused.
            if (value < (INT64_MIN + d) / 10) overflow = true;
            else value = value * 10 - d;
        }
    }
    // The minimum has no positive counterpart, so it is valid only with a minus sign.
    if (overflow || (!negative && value == INT64_MIN)) return failed("value out of range");
    return ParsedId{negative ? value : -value, {}};
}

}  // namespace api
