/*
 * Converts between lists and the separated texts they are stored as. The readers cut the text with
 * split; the slot readers then take each number strictly, and one bad piece refuses the whole
 * text, while part names are taken as they stand. The writers put the same separators back through
 * joined.
 */
#include "records/college_forms.hpp"

#include <charconv>

namespace records {
namespace {

// The pieces of `text` between `separator`s; "" is one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // The pieces are views into the caller's text and must not outlive it.
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        // With no separator left this takes the whole rest, so the last piece is stored before the
        // return; "1," gives "1" and "".
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

std::optional<std::uint64_t> numberOf(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared too: "1x"
    // is refused, as are "", " 1", "-1" and a number beyond 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class T, class Write>
std::string joined(const std::vector<T>& items, char separator, Write write) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        write(out, items[i]);
    }
    return out;
}

}  // namespace

std::optional<DaysSlots> openSlotsOf(std::string_view text) {
    const auto days = split(text, '/');
    // Five slashes are required even when days are empty: "/////" is six closed days, "" is
    // refused.
    if (days.size() != StoredDays) return std::nullopt;
    DaysSlots out;
    for (std::size_t d = 0; d < StoredDays; ++d) {
        // Splitting an empty day would give one empty piece, which numberOf refuses.
        if (days[d].empty()) continue;
        for (std::string_view slot : split(days[d], ',')) {
            const auto number = numberOf(slot);
            if (!number) return std::nullopt;
            out[d].push_back(*number);
        }
    }
    return out;
}

std::string openSlotsText(const DaysSlots& days) {
    std::string out;
    for (std::size_t d = 0; d < StoredDays; ++d) {
        // Written for empty days too, so the reader finds six again.
        if (d) out += '/';
        out += joined(days[d], ',', [](std::string& to, std::uint64_t slot) { to += std::to_string(slot); });
    }
    return out;
}

std::optional<std::vector<DayAndSlot>> slotsOf(std::string_view text) {
    std::vector<DayAndSlot> out;
    // Without this, "" would split into one piece with no colon and be refused.
    if (text.empty()) return out;
    for (std::string_view pair : split(text, ',')) {
        const std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        // Cut at the first colon, so "1:0:2" fails on "0:2". Ranges are not checked here: "9:99"
        // passes.
        const auto day = numberOf(pair.substr(0, colon)), slot = numberOf(pair.substr(colon + 1));
        if (!day || !slot) return std::nullopt;
        out.push_back({*day, *slot});
    }
    return out;
}

std::string slotsText(const std::vector<DayAndSlot>& slots) {
    return joined(slots, ',', [](std::string& to, const DayAndSlot& s) {
        to += std::to_string(s.day) + ':' + std::to_string(s.slot);
    });
}

std::vector<std::string> partsOf(std::string_view text) {
    std::vector<std::string> parts;
    // Otherwise "" would become one part with an empty name.
    if (text.empty()) return parts;
    for (std::string_view part : split(text, ',')) parts.emplace_back(part);
    return parts;
}

std::string partsText(const std::vector<std::string>& parts) {
    return joined(parts, ',', [](std::string& to, const std::string& part) { to += part; });
}

}  // namespace records
