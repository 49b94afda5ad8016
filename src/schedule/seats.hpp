#pragma once
// Whether a room holds who meets in it, the one rule both the generation (room_search.hpp, the
// repair's rooms) and the checks of a saved or edited week use, so that a generated week is never
// refused for its rooms' seats when it is saved.

#include <cstdint>

namespace schedule {

// Who meets: the whole group, or one half of it (rounded up) for a subgroup's lesson or for one
// of the two rooms of a double-staffed lesson.
inline std::uint64_t studentsMeeting(std::uint64_t groupSize, bool half) {
    return half ? (groupSize + 1) / 2 : groupSize;
}

// Who meets for a lesson of one part of a division of `parts` parts (brigades of three: a third of
// the group, rounded up); 1 is the whole group, 2 a half.
inline std::uint64_t studentsOfPart(std::uint64_t groupSize, std::uint64_t parts) {
    return parts <= 1 ? groupSize : (groupSize + parts - 1) / parts;
}

// A room of 0 seats is one whose size is not known (the sample files give none): it is taken as
// holding anyone.
inline bool seatsEnough(std::uint64_t seats, std::uint64_t students) { return seats == 0 || seats >= students; }

}  // namespace schedule
