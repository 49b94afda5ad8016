/*
 * Turns a Range header into slices given as start and length. parseRange splits the list at
 * commas, readPiece resolves one element against the size, and number reads the digits. An element
 * outside the body is skipped, whereas a malformed one ends the parse with unsatisfiable.
 */
#include "http/byte_ranges.hpp"

#include <limits>
#include <optional>

#include "http/message.hpp"

namespace http {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A non-empty run of decimal digits that fits in 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps. With value 1844674407370955161, digit 5
        // gives exactly the 64-bit maximum and passes; digit 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

enum class Piece { malformed, outside, slice };

// One "first-last", "first-" or "-suffix" element.
Piece readPiece(std::string_view piece, std::uint64_t size, ByteRange& out) {
    const auto dash = piece.find('-');
    if (dash == std::string_view::npos) return Piece::malformed;
    const auto firstText = trim(piece.substr(0, dash));
    const auto lastText = trim(piece.substr(dash + 1));

    if (firstText.empty()) {
        const auto suffix = number(lastText);
        if (!suffix) return Piece::malformed;
        if (*suffix == 0 || size == 0) return Piece::outside;
        // A suffix longer than the body means all of it: "-500" of 200 bytes gives start 0, length
        // 200; of 1000 bytes, start 500.
        out.length = std::min(*suffix, size);
        out.start = size - out.length;
        return Piece::slice;
    }
    const auto first = number(firstText);
    if (!first) return Piece::malformed;
    std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
    if (!lastText.empty()) {
        const auto parsed = number(lastText);
        if (!parsed || *parsed < *first) return Piece::malformed;
        last = *parsed;
    }
    // Also catches size 0, so size - 1 below cannot wrap.
    if (*first >= size) return Piece::outside;
    last = std::min(last, size - 1);
    out.start = *first;
    // Both ends are inclusive: "900-2000" of 1000 bytes has last cut to 999, giving length 100.
    out.length = last - *first + 1;
    return Piece::slice;
}

}  // namespace

RangeRequest parseRange(std::string_view header, std::uint64_t size) {
    RangeRequest result;
    header = trim(header);
    constexpr std::string_view unit = "bytes=";
    if (!equalsIgnoreCase(header.substr(0, unit.size()), unit)) return result;
    header.remove_prefix(unit.size());

    std::vector<ByteRange> slices;
    std::uint64_t total = 0;
    std::size_t count = 0;
    while (true) {
        const auto comma = header.find(',');
        const auto piece = trim(header.substr(0, comma));
        // Empty list elements are allowed by the list syntax and carry nothing.
        if (!piece.empty()) {
            // Counts elements outside the body too, so they cannot be used to lengthen the loop.
            if (++count > maxRanges) return result;
            ByteRange slice;
            switch (readPiece(piece, size, slice)) {
                case Piece::malformed: return {RangeRequest::Kind::unsatisfiable, {}};
                case Piece::outside: break;
                case Piece::slice:
                    total += slice.length;
                    slices.push_back(slice);
                    break;
            }
        }
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    if (slices.empty()) return {RangeRequest::Kind::unsatisfiable, {}};
    // For 100 bytes, "0-59,40-99" adds up to 120, so the whole body is sent instead.
    if (total > size) return result;
    result.kind = RangeRequest::Kind::ranges;
    result.ranges = std::move(slices);
    return result;
}

}  // namespace http
