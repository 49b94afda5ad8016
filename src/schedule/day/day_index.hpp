#pragma once
// The reservations of one day in a dense form, the one form every placement works on. Teachers
// and cabinets are numbered once at the start of the day, so a placement finds a teacher by one
// lookup and every reservation after that by index, and filling and emptying the day's
// reservations allocates nothing per teacher or room. Reservations stay keyed by name as before:
// one number per teacher name and per cabinet name, whichever list the cabinet came from.
// Generator::Reserved, keyed by name, holds the reservations between calls: build() takes them
// over and keepIn() gives them back.
//
// The index points into the generator's maps, which must not change while it is in use.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "schedule/models.hpp"

namespace schedule {

struct Generator;

// Names to numbers, open addressing over one array; no allocation per entry.
class NameIndex {
public:
    static constexpr std::uint32_t None = UINT32_MAX;

    void reset(std::size_t expected);
    // The name's number, adding it as `next` when it is new.
    std::uint32_t intern(std::string_view name, std::uint32_t next);
    std::uint32_t find(std::string_view name) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view name;
        std::uint32_t id = None;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

struct IndexedCabinet {
    const Cabinet* cabinet;
    std::uint32_t id;  // the cabinet name's number
};

struct DayIndex {
    NameIndex teacherIds;
    std::vector<const Teacher*> teachers;
    // The cabinets of teacher t, in order of preference: ownCabinets[ownStart[t] .. ownStart[t+1]).
    std::vector<std::uint32_t> ownStart;
    std::vector<IndexedCabinet> ownCabinets;
    std::vector<IndexedCabinet> pool;  // the shared pool in its (name) order
    NameIndex cabinetIds;
    std::vector<SlotFlags> teacherSlots;
    std::vector<SlotFlags> cabinetSlots;
    // For a name that is no teacher: never reserved, since such a teacher never gets a cabinet.
    SlotFlags nobody{};

    // Numbers the generator's teachers and cabinets and takes over the reservations it already
    // holds, so that the day starts from the same state as with the named maps.
    void build(const Generator& generator);
    // Writes the reservations back into the generator's named maps: the entry of every numbered
    // name that held one before or holds a slot now. Names without a number are left as they were.
    void keepIn(Generator& generator) const;

    std::uint32_t teacher(std::string_view name) const { return teacherIds.find(name); }
    SlotFlags& slotsOfTeacher(std::uint32_t id) { return id == NameIndex::None ? nobody : teacherSlots[id]; }
};

}  // namespace schedule
