#pragma once
// The search for a free suitable cabinet of a teacher in one slot. A placement asks it for every
// candidate slot of the same teacher, so what it looks up in the maps (the teacher, and each
// cabinet's reservations, created on first sight like cabinetToReserved does) is remembered for
// the rest of the placement; the maps only grow meanwhile, which keeps the pointers valid.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "day_index.hpp"
#include "schedule/generator.hpp"

namespace schedule {

struct RoomSearch {
    bool started = false;
    const Teacher* teacher = nullptr;  // null: not a key of Teachers, so never a cabinet
    std::vector<SlotFlags*> own;  // per cabinet of the teacher's list, null until looked at
    std::vector<SlotFlags*> pool;  // per cabinet of the shared pool, in its order
};

// False when no suitable cabinet is free in slot `lesson`; otherwise true with its name in
// `cabinet`. Theory may use any room; practice of a computer subject needs a computer room.
// `taken`, when given, names a room already found for the same slot, which is passed over.
bool findRoom(Generator& generator, RoomSearch& search, std::uint8_t subgroup, const Subject& subject,
              const std::string& teacher, std::size_t lesson, std::string& cabinet,
              const std::string* taken = nullptr);

// The same search over the dense reservations, for the teacher numbered `teacher` (none: never a
// cabinet); also gives the cabinet's number. `taken` is the number of a room to pass over.
bool findRoom(DayIndex& index, std::uint32_t teacher, std::uint8_t subgroup, const Subject& subject,
              std::size_t lesson, std::string& cabinet, std::uint32_t& cabinetId,
              std::uint32_t taken = NameIndex::None);

}  // namespace schedule
