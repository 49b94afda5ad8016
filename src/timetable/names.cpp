/*
 * Makes the names a week shows from the records' own fields, then has uniqueNames tell apart those
 * that coincide. nameOf reads the resulting maps and still has an answer for an id they lack.
 */
#include "timetable/names.hpp"

#include "jsontext/json_text.hpp"

namespace timetable {
namespace {

// The first character of a UTF-8 text; a byte that starts no valid sequence is taken alone.
std::string_view firstCharacter(std::string_view text) {
    if (text.empty()) return text;
    // A Cyrillic letter takes two bytes in UTF-8, so cutting after one byte would leave half a
    // character in the initials.
    const std::size_t length = jsontext::validUtf8Length(text);
    return text.substr(0, length == 0 ? 1 : length);
}

}  // namespace

std::string teacherName(const records::Teacher& teacher) {
    if (teacher.Surname.empty()) return teacher.Name;
    std::string name = teacher.Surname;
    // Without a first name the surname stands alone, and the patronymic is not used.
    if (teacher.Name.empty()) return name;
    name += ' ';
    name += firstCharacter(teacher.Name);
    name += '.';
    if (!teacher.Patronymic.empty()) {
        name += firstCharacter(teacher.Patronymic);
        name += '.';
    }
    return name;
}

std::string subjectName(const records::Subject& subject) {
    return subject.Shortname.empty() ? subject.Name : subject.Shortname;
}

WeekNames weekNames(const std::vector<records::Group>& groups, const std::vector<records::Subject>& subjects,
                    const std::vector<records::Teacher>& teachers, const std::vector<records::Classroom>& classrooms) {
    // Each table is made unique on its own: a room and a group may share a name, two rooms may
    // not.
    return {uniqueNames(groups, [](const records::Group& g) { return g.Groupnumber; }), uniqueNames(subjects, subjectName),
            uniqueNames(teachers, teacherName), uniqueNames(classrooms, [](const records::Classroom& c) { return c.Name; })};
}

std::string nameOf(const NameOfId& names, std::uint64_t id) {
    const auto found = names.find(id);
    return found != names.end() ? found->second : "№" + std::to_string(id);
}

}  // namespace timetable
