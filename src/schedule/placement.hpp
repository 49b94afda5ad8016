#pragma once
// The placement of one subject of one group, as Generator::tryGenerate does it, with the choice
// of reservations: the generator's named maps (index null), or Generate's dense day index.

#include <cstdint>

#include "day_index.hpp"
#include "schedule/generator.hpp"

namespace schedule {

void placeSubject(Generator& generator, DayIndex* index, std::uint8_t subgroup, std::uint8_t subjtype,
                  const Group& group, Subject& subject, Schedule& schedule, Subgroup& countl,
                  const DayList* templt) noexcept;

}  // namespace schedule
