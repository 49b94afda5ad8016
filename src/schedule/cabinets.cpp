/*
 * Finds a free, suitable room for a teacher in one lesson slot, trying the teacher's own rooms
 * before the shared pool. One findRoom works on the reservations keyed by name and remembers its
 * lookups in a RoomSearch; the other works on a DayIndex, where names are already numbers. Both
 * only report a room: setting the slot flag is left to the caller.
 */
#include "day_index.hpp"
#include "room_search.hpp"

namespace schedule {
namespace {

// Theory left on the subject lifts the demand for a computer room: with Theory 2 any room passes,
// with Theory 0 and practice left for the subgroup only a computer room does.
bool unsuitable(const Cabinet& cabinet, std::uint8_t subgroup, const Subject& subject) {
    return subject.IsComputer && !cabinet.IsComputer && !Generator::haveTheoreticalLessons(subject) &&
           Generator::havePracticalLessons(subgroup, subject);
}

}  // namespace

bool findRoom(Generator& generator, RoomSearch& search, std::uint8_t subgroup, const Subject& subject,
              const std::string& teacher, std::size_t lesson, std::string& cabinet, const std::string* taken) {
    // The teacher is looked up on the first call only, so a RoomSearch serves one teacher; later
    // calls ignore `teacher`.
    if (!search.started) {
        search.started = true;
        if (generator.Teachers) {
            const auto found = generator.Teachers->find(teacher);
            if (found != generator.Teachers->end()) search.teacher = &found->second;
        }
        if (search.teacher) {
            search.own.assign(search.teacher->Cabinets.size(), nullptr);
            if (generator.Cabinets) search.pool.assign(generator.Cabinets->size(), nullptr);
        }
    }
    if (!search.teacher) return false;

    const auto take = [&](const Cabinet& c, SlotFlags*& slots) {
        // The pointer is kept for later calls with this search, so the entry must not move
        // meanwhile.
        if (!slots) slots = &generator.cabinetToReserved(c.Name);
        if ((*slots)[lesson] || unsuitable(c, subgroup, subject) || (taken && c.Name == *taken)) return false;
        cabinet = c.Name;
        return true;
    };
    const auto& own = search.teacher->Cabinets;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (take(own[i], search.own[i])) return true;
    // The shared pool is tried in ascending order of name, so a seed gives the same rooms.
    if (generator.Cabinets) {
        // `i` follows the map's order, so the map must not change while the search is in use.
        std::size_t i = 0;
        for (const auto& [name, c] : *generator.Cabinets)
            if (take(c, search.pool[i++])) return true;
    }
    return false;
}

bool findRoom(DayIndex& index, std::uint32_t teacher, std::uint8_t subgroup, const Subject& subject,
              std::size_t lesson, std::string& cabinet, std::uint32_t& cabinetId, std::uint32_t taken) {
    if (teacher == NameIndex::None) return false;
    const auto take = [&](const IndexedCabinet& c) {
        if (index.cabinetSlots[c.id][lesson] || unsuitable(*c.cabinet, subgroup, subject) || c.id == taken)
            return false;
        cabinet = c.cabinet->Name;
        cabinetId = c.id;
        return true;
    };
    for (std::uint32_t i = index.ownStart[teacher]; i < index.ownStart[teacher + 1]; ++i)
        if (take(index.ownCabinets[i])) return true;
    for (const IndexedCabinet& c : index.pool)
        if (take(c)) return true;
    return false;
}

SlotFlags& Generator::teacherToReserved(const std::string& name) noexcept {
    // Asking about an unknown name adds an entry with every slot free.
    return Reserved.Teachers.try_emplace(name).first->second;
}

SlotFlags& Generator::cabinetToReserved(const std::string& name) noexcept {
    return Reserved.Cabinets.try_emplace(name).first->second;
}

bool Generator::teacherIsReserved(const std::string& teacher, std::size_t lesson) noexcept {
    return teacherToReserved(teacher)[lesson];
}

bool Generator::cabinetIsReserved(std::uint8_t subgroup, const Subject& subject, const std::string& teacher,
                                  std::size_t lesson, std::string& cabinet) noexcept {
    RoomSearch search;
    return !findRoom(*this, search, subgroup, subject, teacher, lesson, cabinet);
}

}  // namespace schedule
