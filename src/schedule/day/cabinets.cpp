/*
 * Picks a room for a lesson from the day's numbered reservations, and answers single questions
 * about the reservations kept by name. findRoom walks the teacher's own rooms, then the pool, and
 * takes the first that is free, suitable, large enough and not already taken. cabinetIsReserved
 * reaches the same search by building a temporary index from the named maps.
 */
#include "schedule/day/day_index.hpp"
#include "schedule/day/room_search.hpp"
#include "schedule/generator.hpp"
#include "schedule/seats.hpp"

namespace schedule {
namespace {

bool unsuitable(const Cabinet& cabinet, Audience subgroup, const Subject& subject) {
    return subject.IsComputer && !cabinet.IsComputer && !Generator::haveTheoreticalLessons(subject) &&
           Generator::havePracticalLessons(subgroup, subject);
}

}  // namespace

bool findRoom(DayIndex& index, std::uint32_t teacher, Audience subgroup, const Subject& subject,
              std::uint64_t students, std::size_t lesson, std::string& cabinet, std::uint32_t& cabinetId,
              std::uint32_t taken) {
    if (teacher == NameIndex::None) return false;
    const auto take = [&](const IndexedCabinet& c) {
        // `taken` as None excludes nothing, because cabinet numbers count up from 0. On a refusal
        // neither output is touched.
        if (index.cabinetSlots[c.id][lesson] || unsuitable(*c.cabinet, subgroup, subject) || c.id == taken ||
            !seatsEnough(c.cabinet->Seats, students))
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
    return Reserved.Teachers.try_emplace(name).first->second;
}

SlotFlags& Generator::cabinetToReserved(const std::string& name) noexcept {
    return Reserved.Cabinets.try_emplace(name).first->second;
}

bool Generator::teacherIsReserved(const std::string& teacher, std::size_t lesson) noexcept {
    // The lookup inserts a clear entry for a new name, so this query can change Reserved.
    return teacherToReserved(teacher)[lesson];
}

// The day's search over the reservations held now; it reserves nothing, so nothing goes back. It
// is told no group, so it asks for no seats.
bool Generator::cabinetIsReserved(Audience subgroup, const Subject& subject, const std::string& teacher,
                                  std::size_t lesson, std::string& cabinet) noexcept {
    DayIndex index;
    index.build(*this);
    std::uint32_t found = NameIndex::None;
    // A teacher without a number makes the search fail at once, so the answer is true even when
    // rooms are free.
    return !findRoom(index, index.teacher(teacher), subgroup, subject, 0, lesson, cabinet, found);
}

}  // namespace schedule
