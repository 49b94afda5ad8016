#include "records/storage.hpp"
#include "timetable/college.hpp"
#include "timetable/reference_tables.hpp"

namespace timetable {

outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester) {
    const auto found = records::first<records::Semester>(pool, "id", db::Value(semester));
    if (!found) return outcome::fail(found.reason());
    if (!found->found) return std::optional<College>();

    College college;
    college.semester = found->record;
    auto load = records::findWhere<records::Subjectofgroup>(pool, "id_semester", db::Value(semester));
    if (!load) return outcome::fail(load.reason());
    college.load = std::move(*load);
    auto tables = readReferenceTables(pool);
    if (!tables) return outcome::fail(tables.reason());
    college.groups = std::move(tables->groups);
    college.subjects = std::move(tables->subjects);
    college.teachers = std::move(tables->teachers);
    college.classrooms = std::move(tables->rooms);
    auto teacherRooms = records::findAll<records::Teacherroom>(pool);
    if (!teacherRooms) return outcome::fail(teacherRooms.reason());
    college.teacherRooms = std::move(*teacherRooms);
    return std::optional<College>(std::move(college));
}

}  // namespace timetable
