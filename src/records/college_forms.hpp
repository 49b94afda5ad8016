#pragma once
// The text forms the college's records keep lists in (models.hpp: College::Openslots,
// Collegerule::Slots, Division::Parts), read and written in one place. A text that is not of its
// form reads as nothing, so that a caller refuses it rather than guess.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Monday … Saturday.
inline constexpr std::size_t StoredDays = 6;
using DaysSlots = std::array<std::vector<std::uint64_t>, StoredDays>;

// "0,1,2/0,1/…/": six days separated by '/', each day's slots by ','; a day may be empty.
std::optional<DaysSlots> openSlotsOf(std::string_view text);
std::string openSlotsText(const DaysSlots& days);

struct DayAndSlot {
    std::uint64_t day = 0;
    std::uint64_t slot = 0;
    friend bool operator==(const DayAndSlot&, const DayAndSlot&) = default;
};
// "1:0,1:1": a day's number and a slot's, the pairs separated by ','; "" is no slot.
std::optional<std::vector<DayAndSlot>> slotsOf(std::string_view text);
std::string slotsText(const std::vector<DayAndSlot>& slots);

// "Б1,Б2,Б3": a division's parts; a name holds no ','.
std::vector<std::string> partsOf(std::string_view text);
std::string partsText(const std::vector<std::string>& parts);

}  // namespace records
