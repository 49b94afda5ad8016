#pragma once
// The placement of one subject of one group on the day's reservations, for Generate and
// Generator::tryGenerate.

#include <cstdint>

#include "schedule/day_index.hpp"
#include "schedule/generator.hpp"

namespace schedule {

void placeSubject(Generator& generator, DayIndex& index, std::uint8_t subgroup, std::uint8_t subjtype,
                  const Group& group, Subject& subject, Schedule& schedule, Subgroup& countl,
                  const DayList* templt) noexcept;

}  // namespace schedule
