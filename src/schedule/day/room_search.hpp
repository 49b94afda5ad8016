#pragma once
// The search for a free suitable cabinet of a teacher in one slot, over the day's numbered
// reservations (day_index.hpp).

#include <cstddef>
#include <cstdint>
#include <string>

#include "schedule/day/day_index.hpp"
#include "schedule/models.hpp"

namespace schedule {

// False when no suitable cabinet is free in slot `lesson` for the teacher numbered `teacher`
// (none: never a cabinet); otherwise true with its name in `cabinet` and its number in
// `cabinetId`. The teacher's own cabinets come first, in order of preference, then the shared
// pool in ascending order of name, so a seed gives the same rooms. Theory may use any room;
// practice of a computer subject needs a computer room. A room must seat `students` (seats.hpp;
// 0 asks for no seats). `taken` is the number of a room already found for the same slot, which is
// passed over.
bool findRoom(DayIndex& index, std::uint32_t teacher, Audience subgroup, const Subject& subject,
              std::uint64_t students, std::size_t lesson, std::string& cabinet, std::uint32_t& cabinetId,
              std::uint32_t taken = NameIndex::None);

}  // namespace schedule
