#include "records/storage.hpp"
#include "timetable/college.hpp"

namespace timetable {
namespace {

// Moves a table's rows into `into`, or keeps the reason of the first failure.
template <class R>
bool take(outcome::Result<std::vector<R>> read, std::vector<R>& into, std::string& failure) {
    if (!read) {
        failure = read.reason();
        return false;
    }
    into = std::move(*read);
    return true;
}

}  // namespace

outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester) {
    const auto found = records::first<records::Semester>(pool, "id", db::Value(semester));
    if (!found) return outcome::fail(found.reason());
    if (!found->found) return std::optional<College>();

    College college;
    college.semester = found->record;
    std::string failure;
    const bool read = take(records::findWhere<records::Subjectofgroup>(pool, "id_semester", db::Value(semester)), college.load, failure) &&
                      take(records::findAll<records::Group>(pool), college.groups, failure) &&
                      take(records::findAll<records::Subject>(pool), college.subjects, failure) &&
                      take(records::findAll<records::Teacher>(pool), college.teachers, failure) &&
                      take(records::findAll<records::Teacherroom>(pool), college.teacherRooms, failure) &&
                      take(records::findAll<records::Classroom>(pool), college.classrooms, failure);
    if (!read) return outcome::fail(failure);
    return std::optional<College>(std::move(college));
}

}  // namespace timetable
