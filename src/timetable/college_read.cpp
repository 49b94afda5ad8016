#include <algorithm>
#include <unordered_map>

#include "records/storage.hpp"
#include "timetable/college.hpp"
#include "timetable/reference_tables.hpp"

namespace timetable {
namespace {

// Everything but the setup, the semesters and the load: the reference tables and the teachers' rooms.
outcome::Done readTables(db::Pool& pool, College& college) {
    auto tables = readReferenceTables(pool);
    if (!tables) return outcome::fail(tables.reason());
    college.groups = std::move(tables->groups);
    college.subjects = std::move(tables->subjects);
    college.teachers = std::move(tables->teachers);
    college.classrooms = std::move(tables->rooms);
    auto teacherRooms = records::findAll<records::Teacherroom>(pool);
    if (!teacherRooms) return outcome::fail(teacherRooms.reason());
    college.teacherRooms = std::move(*teacherRooms);
    return {};
}

}  // namespace

outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester) {
    const auto found = records::first<records::Semester>(pool, "id", db::Value(semester));
    if (!found) return outcome::fail(found.reason());
    if (!found->found) return std::optional<College>();

    College college;
    college.semesters = {found->record};
    auto load = records::findWhere<records::Subjectofgroup>(pool, "id_semester", db::Value(semester));
    if (!load) return outcome::fail(load.reason());
    college.load = std::move(*load);
    auto setup = readCollegeSetup(pool);
    if (!setup) return outcome::fail(setup.reason());
    college.setup = std::move(*setup);
    if (const outcome::Done read = readTables(pool, college); !read) return outcome::fail(read.reason());
    return std::optional<College>(std::move(college));
}

outcome::Result<std::optional<College>> readWholeCollege(db::Pool& pool) {
    auto setup = readCollegeSetup(pool);
    if (!setup) return outcome::fail(setup.reason());
    if (!termSet(*setup)) return std::optional<College>();

    College college;
    college.setup = std::move(*setup);
    auto semesters = records::findAll<records::Semester>(pool);
    if (!semesters) return outcome::fail(semesters.reason());
    college.semesters = std::move(*semesters);
    auto load = records::findAll<records::Subjectofgroup>(pool);
    if (!load) return outcome::fail(load.reason());
    if (const outcome::Done read = readTables(pool, college); !read) return outcome::fail(read.reason());
    college.load = currentLoad(std::move(*load), college.groups, college.setup);
    return std::optional<College>(std::move(college));
}

bool termSet(const CollegeSetup& setup) { return !setup.college.Termstart.empty(); }

std::vector<records::Subjectofgroup> currentLoad(std::vector<records::Subjectofgroup> load,
                                                 const std::vector<records::Group>& groups, const CollegeSetup& setup) {
    std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> current;
    current.reserve(groups.size());
    for (const records::Group& group : groups) current.emplace(group.ID, currentSemester(group, setup));
    std::erase_if(load, [&](const records::Subjectofgroup& row) {
        const auto found = current.find(row.IDGroup);
        return found == current.end() || found->second != row.IDSemester;
    });
    return load;
}

}  // namespace timetable
