/*
 * Each function turns its arguments into parameters for one fixed SQL statement, built once at
 * start-up, and runs it through the pool. Reading joins a teacher to the used places and folds the
 * rows into one value. The lookup and the store pad shorter lists with 0, so the parameter count
 * matches the placeholders. A database failure comes back as a failed result.
 */
#include "records/teacher_rooms_store.hpp"

#include <array>
#include <string>

#include "records/storage.hpp"

namespace records {
namespace {

// One row per teacher; the outer join gives the teacher's row with NULLs when no place is used.
const std::string ReadSql =
    "SELECT t.`id_classroom`, r.`id`, r.`id_classroom`, r.`preference` FROM `teacher` t "
    "LEFT JOIN `teacherroom` r ON r.`id_teacher` = t.`id` AND r.`id_classroom` <> 0 "
    "WHERE t.`id` = ? ORDER BY r.`preference`, r.`id`";

std::string marks(std::size_t count, std::string_view mark) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += mark;
    }
    return text;
}

// Always MaxTeacherRooms ids, padded with 0 (no classroom has id 0): one statement text, prepared
// once per connection.
const std::string ClassroomsSql = "SELECT `id` FROM `classroom` WHERE `id` IN (" + marks(MaxTeacherRooms, "?") + ")";

// The preference is written into the text as a literal, so each place takes two parameters:
// teacher, then classroom. Overwriting relies on a unique key that a repeated teacher and
// preference collides with; without it every store would add new rows.
const std::string StoreSql = [] {
    std::string sql = "INSERT INTO `teacherroom` (`id_teacher`, `preference`, `id_classroom`) VALUES ";
    for (std::size_t place = 1; place <= MaxTeacherRooms; ++place) {
        if (place > 1) sql += ',';
        sql += "(?," + std::to_string(place) + ",?)";
    }
    return sql + " ON DUPLICATE KEY UPDATE `id_classroom` = VALUES(`id_classroom`)";
}();

}  // namespace

outcome::Result<std::optional<TeacherRooms>> readTeacherRooms(db::Pool& pool, std::uint64_t teacher) {
    const db::Value id(teacher);
    const auto result = pool.query(ReadSql, std::span<const db::Value>(&id, 1));
    if (!result) return outcome::fail(result.reason());
    // A teacher with no used place still yields one row, so zero rows means the teacher is absent.
    if (result->rows.empty()) return std::optional<TeacherRooms>{};
    TeacherRooms found;
    for (const auto& row : result->rows) {
        if (row.size() != 4) return outcome::fail("teacher's rooms: expected 4 columns, got " + std::to_string(row.size()));
        found.ownRoom = numberOf(row[0]);
        if (!row[1]) continue;  // no used place: the join's one row of NULLs
        found.rooms.push_back(
            {numberOf(row[1]), teacher, numberOf(row[2]), numberOf(row[3])});
    }
    return std::optional<TeacherRooms>{std::move(found)};
}

// The answer follows the database's row order, not that of `ids`, and an id given twice comes back
// once.
outcome::Result<std::vector<std::uint64_t>> existingClassrooms(db::Pool& pool, std::span<const std::uint64_t> ids) {
    if (ids.size() > MaxTeacherRooms) return outcome::fail("more than " + std::to_string(MaxTeacherRooms) + " classrooms asked for");
    std::array<db::Value, MaxTeacherRooms> params;
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = db::Value(i < ids.size() ? ids[i] : std::uint64_t{0});
    const auto result = pool.query(ClassroomsSql, params);
    if (!result) return outcome::fail(result.reason());
    std::vector<std::uint64_t> found;
    for (const auto& row : result->rows)
        if (!row.empty()) found.push_back(numberOf(row[0]));
    return found;
}

outcome::Result<db::Written> storeTeacherRooms(db::Pool& pool, std::uint64_t teacher,
                                               std::span<const std::uint64_t> rooms) {
    // Without this check the loop below would silently drop the rooms past the last place.
    if (rooms.size() > MaxTeacherRooms) return outcome::fail("more than " + std::to_string(MaxTeacherRooms) + " rooms to store");
    std::array<db::Value, 2 * MaxTeacherRooms> params;
    // For teacher 5 and rooms {7, 9} the parameters run 5, 7, 5, 9, 5, 0 and so on, so places 3 to
    // 16 are cleared.
    for (std::size_t place = 0; place < MaxTeacherRooms; ++place) {
        params[2 * place] = db::Value(teacher);
        params[2 * place + 1] = db::Value(place < rooms.size() ? rooms[place] : std::uint64_t{0});
    }
    return pool.execute(StoreSql, params);
}

}  // namespace records
