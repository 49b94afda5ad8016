#include "timetable/generator_input.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "records/load_row_rules.hpp"
#include "timetable/load_rules.hpp"
#include "timetable/names.hpp"
#include "timetable/reference_tables.hpp"

namespace timetable {
namespace {

std::string rowText(const records::Subjectofgroup& row) { return "строка нагрузки №" + std::to_string(row.ID); }

// A teacher's rooms: the listed ones by preference (unused places and rooms that no longer exist
// left out), else the teacher's own room; each with its seats, so that the generation passes over
// a room too small for who meets in it as the save's check would refuse it.
std::vector<schedule::Cabinet> roomsOf(const records::Teacher& teacher,
                                       const std::vector<const records::Teacherroom*>& listed,
                                       const std::unordered_map<std::uint64_t, const records::Classroom*>& classrooms,
                                       const NameOfId& roomNames) {
    std::vector<schedule::Cabinet> rooms;
    const auto add = [&](std::uint64_t id) {
        const auto found = classrooms.find(id);
        if (found != classrooms.end())
            rooms.push_back({roomNames.at(id), found->second->Iscomputer, found->second->Placequantity});
    };
    for (const records::Teacherroom* room : listed)
        if (room->IDClassroom != 0) add(room->IDClassroom);
    if (rooms.empty() && teacher.IDClassroom != 0) add(teacher.IDClassroom);
    return rooms;
}

}  // namespace

outcome::Result<GeneratorInput> generatorInput(const College& college) {
    const auto groups = byId(college.groups);
    const auto subjects = byId(college.subjects);
    const auto teachers = byId(college.teachers);
    const auto classrooms = byId(college.classrooms);
    const auto semesters = byId(college.semesters);
    const WeekNames names = weekNames(college.groups, college.subjects, college.teachers, college.classrooms);
    const NameOfId& groupNames = names.groups;
    const NameOfId& subjectNames = names.subjects;
    const NameOfId& teacherNames = names.teachers;
    const NameOfId& roomNames = names.rooms;

    std::unordered_map<std::uint64_t, std::vector<const records::Teacherroom*>> listedRooms;
    for (const records::Teacherroom& room : college.teacherRooms) listedRooms[room.IDTeacher].push_back(&room);
    for (auto& [teacher, rooms] : listedRooms)
        std::stable_sort(rooms.begin(), rooms.end(),
                         [](const records::Teacherroom* a, const records::Teacherroom* b) { return a->Preference < b->Preference; });

    std::vector<const records::Subjectofgroup*> rows;
    for (const records::Subjectofgroup& row : college.load) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->ID < b->ID; });

    GeneratorInput input;
    input.names = names;
    input.rules = college.setup.rules;
    input.collegeRules = collegeRules(college.setup, names);
    input.divisions = groupDivisions(college.setup, names);
    // The row that gave each group its subject, to name both rows of a subject given twice.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> rowOfSubject;
    const auto addTeacher = [&](const records::Teacher& teacher) {
        const std::string& name = teacherNames.at(teacher.ID);
        if (input.teachers.contains(name)) return;
        const auto listed = listedRooms.find(teacher.ID);
        static const std::vector<const records::Teacherroom*> none;
        input.teachers.emplace(
            name, schedule::Teacher{name, roomsOf(teacher, listed != listedRooms.end() ? listed->second : none,
                                                  classrooms, roomNames)});
    };

    for (const records::Subjectofgroup* row : rows) {
        // Rows stored before their writes were checked, or by hand: a figure beyond what a term or
        // a week holds is refused as the load route refuses it, before the week is asked for it.
        if (const auto broken = records::brokenLimit(records::LoadRowRules, *row))
            return outcome::fail(rowText(*row) + ": " + std::string(broken->field) + " = " +
                                 std::to_string(broken->value) + ", а можно " + std::string(broken->text));
        const auto group = groups.find(row->IDGroup);
        if (group == groups.end())
            return outcome::fail(rowText(*row) + ": нет группы с ID " + std::to_string(row->IDGroup));
        const auto subject = subjects.find(row->IDSubject);
        if (subject == subjects.end())
            return outcome::fail(rowText(*row) + ": нет дисциплины с ID " + std::to_string(row->IDSubject));
        const auto teacher = teachers.find(row->IDTeacher);
        if (teacher == teachers.end())
            return outcome::fail(rowText(*row) + ": нет преподавателя с ID " + std::to_string(row->IDTeacher));
        const auto semester = semesters.find(row->IDSemester);
        if (semester == semesters.end())
            return outcome::fail(rowText(*row) + ": нет семестра с ID " + std::to_string(row->IDSemester));
        const LoadFigures figures = figuresOf(*row, *semester->second, *subject->second);
        const records::Teacher* second = nullptr;
        if (figures.secondTeacher != 0) {
            const auto found = teachers.find(figures.secondTeacher);
            if (found == teachers.end())
                return outcome::fail(rowText(*row) + ": нет второго преподавателя с ID " +
                                     std::to_string(figures.secondTeacher));
            second = found->second;
        }
        const auto [earlier, first] = rowOfSubject.try_emplace({row->IDGroup, row->IDSubject}, row->ID);
        if (!first)
            return outcome::fail("строки нагрузки №" + std::to_string(earlier->second) + " и №" +
                                 std::to_string(row->ID) + ": дисциплина «" + subjectNames.at(row->IDSubject) +
                                 "» дважды у группы «" + groupNames.at(row->IDGroup) +
                                 "» в одном семестре (второй преподаватель указывается в IDSecondteacher)");

        const std::string& groupName = groupNames.at(row->IDGroup);
        auto [at, added] = input.groups.try_emplace(groupName);
        schedule::Group& scheduled = at->second;
        if (added) {
            scheduled.Name = groupName;
            scheduled.Quantity = group->second->Studentsquantity;
        }
        schedule::Subject& placed = scheduled.Subjects[subjectNames.at(row->IDSubject)];
        placed.Name = subjectNames.at(row->IDSubject);
        placed.IsComputer = figures.computerPractice;
        placed.Teacher = teacherNames.at(row->IDTeacher);
        placed.Teacher2 = second ? teacherNames.at(second->ID) : std::string();
        placed.SaveWeek = figures.lessonsPerWeek;
        placed.Lessons.Theory = figures.theory;
        placed.Lessons.Practice = {figures.practice, figures.practice};
        placed.Lessons.Week = {figures.lessonsPerWeek, figures.lessonsPerWeek};
        addTeacher(*teacher->second);
        if (second) addTeacher(*second);

        const std::uint64_t pairsLeft = figures.theory + figures.practice;
        input.asked.push_back({groupName, placed.Name, 2 * std::min(figures.lessonsPerWeek, pairsLeft),
                               figures.lessonsPerWeek, pairsLeft});
    }
    std::sort(input.asked.begin(), input.asked.end(), [](const Asked& a, const Asked& b) {
        return a.group != b.group ? a.group < b.group : a.subject < b.subject;
    });
    return input;
}

}  // namespace timetable
