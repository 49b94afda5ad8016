/*
 * Turns the generator's named teachers, cabinets and reservations into numbered arrays and writes
 * the reservations back. build() numbers the names through two NameIndex tables, lists the
 * teachers' rooms and the pool, then copies in the flags already held. Placements change
 * teacherSlots and cabinetSlots, and keepIn() stores them under their names again. The generator's
 * maps must stay unchanged from build() to keepIn(), since the index keeps views and pointers into
 * them.
 */
#include "schedule/day/day_index.hpp"

#include <algorithm>
#include <functional>

#include "schedule/generator.hpp"

namespace schedule {

void NameIndex::reset(std::size_t expected) {
    // The size stays a power of two because probing masks the hash with size - 1. For 20 expected
    // names it goes 16, 32, 64.
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;  // at most half full
    slots_.assign(size, Slot{});
    used_ = 0;
}

std::uint32_t NameIndex::intern(std::string_view name, std::uint32_t next) {
    if (2 * (used_ + 1) > slots_.size()) {
        // Grows only when the expected size was too small.
        std::vector<Slot> old = std::move(slots_);
        // Passing the old size doubles the table: 16 slots become 32. A table never reset has 0
        // slots and gets 16 here.
        reset(old.size());
        for (const Slot& slot : old)
            if (slot.id != None) intern(slot.name, slot.id);
    }
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots_.size() - 1;
    // At least half the slots are empty, so the probe always ends.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.id == None) {
            slot = Slot{hash, name, next};
            ++used_;
            return next;
        }
        if (slot.hash == hash && slot.name == name) return slot.id;
    }
}

std::uint32_t NameIndex::find(std::string_view name) const {
    if (slots_.empty()) return None;
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.id == None) return None;
        if (slot.hash == hash && slot.name == name) return slot.id;
    }
}

void DayIndex::build(const Generator& generator) {
    const std::size_t teacherCount = generator.Teachers ? generator.Teachers->size() : 0;
    const std::size_t poolCount = generator.Cabinets ? generator.Cabinets->size() : 0;
    teacherIds.reset(teacherCount);
    teachers.clear();
    teachers.reserve(teacherCount);
    ownStart.clear();
    ownStart.reserve(teacherCount + 1);
    ownCabinets.clear();
    pool.clear();
    cabinetIds.reset(2 * teacherCount + poolCount);
    std::uint32_t cabinetCount = 0;
    const auto number = [&](const Cabinet& cabinet) {
        const std::uint32_t id = cabinetIds.intern(cabinet.Name, cabinetCount);
        // intern() returns the proposed number only for a new name; a room listed twice keeps its
        // first number and so shares one set of flags.
        if (id == cabinetCount) ++cabinetCount;
        return IndexedCabinet{&cabinet, id};
    };

    if (generator.Teachers) {
        for (const auto& [name, teacher] : *generator.Teachers) {
            teacherIds.intern(name, static_cast<std::uint32_t>(teachers.size()));
            teachers.push_back(&teacher);
            ownStart.push_back(static_cast<std::uint32_t>(ownCabinets.size()));
            for (const Cabinet& cabinet : teacher.Cabinets) ownCabinets.push_back(number(cabinet));
        }
    }
    // The closing entry gives the last teacher an end: room counts of 2, 0 and 3 give 0, 2, 2, 5.
    ownStart.push_back(static_cast<std::uint32_t>(ownCabinets.size()));
    if (generator.Cabinets)
        for (const auto& [name, cabinet] : *generator.Cabinets) pool.push_back(number(cabinet));

    teacherSlots.assign(teachers.size(), SlotFlags{});
    cabinetSlots.assign(cabinetCount, SlotFlags{});
    for (const auto& [name, slots] : generator.Reserved.Teachers)
        if (const std::uint32_t id = teacherIds.find(name); id != NameIndex::None) teacherSlots[id] = slots;
    for (const auto& [name, slots] : generator.Reserved.Cabinets)
        if (const std::uint32_t id = cabinetIds.find(name); id != NameIndex::None) cabinetSlots[id] = slots;
}

void DayIndex::keepIn(Generator& generator) const {
    const auto holds = [](const SlotFlags& slots) { return std::find(slots.begin(), slots.end(), true) != slots.end(); };
    // An existing entry is overwritten even with clear flags, so released slots do not linger; a
    // new one is added only if it holds a slot.
    const auto keep = [&](auto& named, std::string_view name, const SlotFlags& slots) {
        const auto found = named.find(std::string(name));
        if (found != named.end()) found->second = slots;
        else if (holds(slots)) named.emplace(std::string(name), slots);
    };
    // The number found is used as an index without a check for None, so these must be the teachers
    // build() saw.
    if (generator.Teachers)
        for (const auto& [name, teacher] : *generator.Teachers)
            keep(generator.Reserved.Teachers, name, teacherSlots[teacherIds.find(name)]);
    for (const IndexedCabinet& c : ownCabinets) keep(generator.Reserved.Cabinets, c.cabinet->Name, cabinetSlots[c.id]);
    for (const IndexedCabinet& c : pool) keep(generator.Reserved.Cabinets, c.cabinet->Name, cabinetSlots[c.id]);
}

}  // namespace schedule
