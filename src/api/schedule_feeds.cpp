// The two data feeds that carry the database's teachers and subjects of groups into the
// generator's record form.
//
// Each table is read once and joined here, so a feed costs the same few round trips however many
// groups and rows there are; the joins keep the order of a lookup per row (groups in table order,
// each group's rows in table order, the first row with a given id).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/display_name.hpp"
#include "api/endpoints.hpp"
#include "api/query_reply.hpp"
#include "console/lines.hpp"
#include "console/request_log.hpp"
#include "records/models.hpp"
#include "records/storage.hpp"
#include "schedule/formats/feeds_json.hpp"
#include "schedule/models.hpp"

namespace api {
namespace {

// The feeds keep their shape when a read fails (fewer entries, or null); the operator is told.
template <records::StoredRecord R>
std::vector<R> readTable(db::Pool& database, const http::Request& request) {
    return valueOrShown(records::findAll<R>(database), request);
}

// The first row of each id, in table order.
template <records::StoredRecord R>
class ById {
public:
    explicit ById(const std::vector<R>& rows) {
        index_.reserve(rows.size());
        for (const R& row : rows) index_.emplace(row.ID, &row);
    }

    // The zero record when no row has the id.
    const R& operator[](std::uint64_t id) const {
        static const R zero{};
        const auto found = index_.find(id);
        return found == index_.end() ? zero : *found->second;
    }

    const R* find(std::uint64_t id) const {
        const auto found = index_.find(id);
        return found == index_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::uint64_t, const R*> index_;
};

void sendFeed(http::Response& response, std::string body) {
    response.body = std::move(body);
    response.body += '\n';
}

}  // namespace

// No header is set here or in the other feed: the server labels the reply from its bytes.
void GetDataTeachers(http::Response& response, const http::Request& request, Context& context) {
    const std::vector<records::Teacher> teachers = readTable<records::Teacher>(context.DB, request);
    std::vector<schedule::Teacher> list;
    if (!teachers.empty()) {
        const std::vector<records::Classroom> classrooms = readTable<records::Classroom>(context.DB, request);
        const ById<records::Classroom> rooms(classrooms);
        list.reserve(teachers.size());
        for (const records::Teacher& teacher : teachers) {
            schedule::Teacher& entry = list.emplace_back();
            entry.Name = displayName(teacher);
            if (const records::Classroom* room = rooms.find(teacher.IDClassroom))
                entry.Cabinets.push_back({room->Name, room->Iscomputer});
        }
    }
    sendFeed(response, schedule::teachersJSON(list));
}

void GetDataGroups(http::Response& response, const http::Request& request, Context& context) {
    const std::vector<records::Group> groups = readTable<records::Group>(context.DB, request);
    std::vector<schedule::Subject> list;
    std::string semesterLines;
    if (!groups.empty()) {
        const std::vector<records::Subjectofgroup> rows = readTable<records::Subjectofgroup>(context.DB, request);
        const std::vector<records::Subject> subjects = readTable<records::Subject>(context.DB, request);
        const std::vector<records::Teacher> teachers = readTable<records::Teacher>(context.DB, request);
        const std::vector<records::Semester> semesters = readTable<records::Semester>(context.DB, request);
        const ById<records::Subject> subjectById(subjects);
        const ById<records::Teacher> teacherById(teachers);
        const ById<records::Semester> semesterById(semesters);

        std::unordered_map<std::uint64_t, std::vector<const records::Subjectofgroup*>> rowsOfGroup;
        for (const records::Subjectofgroup& row : rows) rowsOfGroup[row.IDGroup].push_back(&row);

        list.reserve(rows.size());
        for (const records::Group& group : groups) {
            const auto own = rowsOfGroup.find(group.ID);
            if (own == rowsOfGroup.end()) continue;
            for (const records::Subjectofgroup* row : own->second) {
                const records::Subject& subject = subjectById[row->IDSubject];
                const records::Semester& semester = semesterById[row->IDSemester];
                if (!semesterLines.empty()) semesterLines += '\n';
                semesterLines += '{' + std::to_string(semester.ID) + ' ' + std::to_string(semester.Weeksquantity) + '}';

                schedule::Subject& entry = list.emplace_back();
                entry.Name = subject.Shortname;
                // Only subject type 0 marks a subject that needs a computer room.
                entry.IsComputer = subject.IDStype == 0;
                entry.Teacher = displayName(teacherById[row->IDTeacher]);
                entry.Teacher2 = entry.Teacher;
            }
        }
    }
    // One write for the request's lines keeps them together and in row order among the lines of
    // concurrent requests.
    if (!semesterLines.empty()) console::consoleText(semesterLines);
    sendFeed(response, schedule::subjectsJSON(list));
}

}  // namespace api
