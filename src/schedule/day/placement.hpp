#pragma once
// The placement of one subject of one group on the day's reservations, for Generate and
// Generator::tryGenerate.

#include "schedule/day/day_index.hpp"
#include "schedule/generator.hpp"

namespace schedule {

void placeSubject(Generator& generator, DayIndex& index, Audience subgroup, LessonKind subjtype,
                  const Group& group, Subject& subject, Schedule& schedule, Subgroup& countl,
                  const DayList* templt) noexcept;

}  // namespace schedule
