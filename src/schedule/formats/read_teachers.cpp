/*
 * Takes the text of a teachers file through a JSON tree and a list of records to a map keyed by
 * teacher name. An std::exception thrown in teachersFromJSON ends as no map.
 */
#include "schedule/formats/files.hpp"
#include "schedule/formats/json_fields.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/formats/teacher_json.hpp"

namespace schedule {

std::optional<TeacherMap> teachersFromJSON(std::string_view text) noexcept {
    try {
        const auto document = json::parse(text);
        if (!document) return std::nullopt;
        std::vector<Teacher> list;
        if (!json::readArray(*document, list, json::readTeacher)) return std::nullopt;
        TeacherMap teachers;
        teachers.reserve(list.size());
        for (Teacher& teacher : list) {
            // The key is a copy because the record moved in beside it keeps its own Name.
            std::string name = teacher.Name;
            teachers.insert_or_assign(std::move(name), std::move(teacher));
        }
        return teachers;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<TeacherMap> ReadTeachers(const std::string& path) noexcept {
    return teachersFromJSON(readFile(path));
}

}  // namespace schedule
