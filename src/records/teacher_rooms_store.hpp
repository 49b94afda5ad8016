#pragma once
// A teacher's rooms in order of preference (table `teacherroom`), read and replaced with a fixed
// number of statements whatever the list's length.
//
// A teacher's list has MaxTeacherRooms places, preferences 1 to MaxTeacherRooms, one row each
// once written; a place whose id_classroom is 0 is unused. A new list is stored by one statement
// that writes every place, the unused ones as 0: the server's database account may not delete,
// and a list is never seen half replaced, even by a concurrent replace.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"

namespace records {

inline constexpr std::size_t MaxTeacherRooms = 16;

struct TeacherRooms {
    std::uint64_t ownRoom = 0;         // the teacher's own IDClassroom
    std::vector<Teacherroom> rooms;    // the used places, by preference
};

// The teacher's own room and used places in one statement; none when there is no such teacher.
outcome::Result<std::optional<TeacherRooms>> readTeacherRooms(db::Pool& pool, std::uint64_t teacher);

// Which of `ids` (at most MaxTeacherRooms) are classrooms, in one statement.
outcome::Result<std::vector<std::uint64_t>> existingClassrooms(db::Pool& pool, std::span<const std::uint64_t> ids);

// Makes `rooms` (at most MaxTeacherRooms, in order of preference) the teacher's list.
outcome::Result<db::Written> storeTeacherRooms(db::Pool& pool, std::uint64_t teacher,
                                               std::span<const std::uint64_t> rooms);

}  // namespace records
