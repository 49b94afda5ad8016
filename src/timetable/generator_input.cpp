#include "timetable/generator_input.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "records/load_row_rules.hpp"
#include "schedule/seats.hpp"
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

constexpr std::uint64_t LongestLesson = 3;  // pairs one lesson of a row may take

// Who meets in each room for a lesson of `part`: a half is half the group, a division's part its
// share (rounded up), and a second teacher taking the same part at once halves it again.
std::uint64_t studentsOf(std::uint64_t groupSize, const std::string& part, const schedule::rules::GroupDivisions* divisions,
                         bool twoTeachers) {
    std::uint64_t students = groupSize;
    if (part == "A" || part == "B") students = schedule::studentsMeeting(groupSize, true);
    else if (!part.empty() && divisions)
        for (const auto& division : divisions->divisions)
            if (std::find(division.begin(), division.end(), part) != division.end())
                students = schedule::studentsOfPart(groupSize, division.size());
    return schedule::studentsMeeting(students, twoTeachers);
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
    std::unordered_map<std::string, const schedule::rules::GroupDivisions*> divisionsOf;
    for (const schedule::rules::GroupDivisions& group : input.divisions) divisionsOf.emplace(group.group, &group);
    // The row that gave each group its subject (for a part), to name both rows of one given twice.
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::string>, std::uint64_t> rowOfSubject;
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
        const std::string& groupName = groupNames.at(row->IDGroup);
        const std::string part = row->Part.value_or("");
        const auto divisions = divisionsOf.find(groupName);
        const schedule::rules::GroupDivisions* ofGroup = divisions != divisionsOf.end() ? divisions->second : nullptr;
        if (!schedule::rules::hasPart(ofGroup, part))
            return outcome::fail(rowText(*row) + ": у группы «" + groupName + "» нет части «" + part + "»");
        const std::uint64_t length = std::max<std::uint64_t>(row->Pairslength.value_or(1), 1);
        if (length > LongestLesson)
            return outcome::fail(rowText(*row) + ": Pairslength = " + std::to_string(length) +
                                 ", а занятие длится от 1 до 3 пар");
        const auto [earlier, first] = rowOfSubject.try_emplace({row->IDGroup, row->IDSubject, part}, row->ID);
        if (!first)
            return outcome::fail("строки нагрузки №" + std::to_string(earlier->second) + " и №" +
                                 std::to_string(row->ID) + ": дисциплина «" + subjectNames.at(row->IDSubject) +
                                 "» дважды у группы «" + groupName + "»" +
                                 (part.empty() ? std::string() : " (часть «" + part + "»)") +
                                 " в одном семестре (второй преподаватель указывается в IDSecondteacher)");

        // Every group of the week is in the generator's map, a group whose rows are all part
        // lessons too, so that the week shows its days and the search knows its size.
        auto [at, added] = input.groups.try_emplace(groupName);
        schedule::Group& scheduled = at->second;
        if (added) {
            scheduled.Name = groupName;
            scheduled.Quantity = group->second->Studentsquantity;
        }
        addTeacher(*teacher->second);
        if (second) addTeacher(*second);
        const std::string& teacherName = teacherNames.at(row->IDTeacher);
        const std::string secondName = second ? teacherNames.at(second->ID) : std::string();

        // A part's row, or one of several pairs a lesson, is the search's to place: the day
        // placement's rows hold two halves of one pair. It asks what a half is asked, min(pairs a
        // week, what the semester has left), in lessons of `length` pairs.
        if (!part.empty() || length > 1) {
            // The second teacher takes half B of a whole group's lesson; a part's row has no halves
            // to part, so its lessons are its first teacher's (a saved lesson holds one teacher).
            const bool twoTeachers = part.empty() && input.rules.doubleStaffed(scheduled.Quantity, teacherName, secondName);
            const std::uint64_t pairs = std::min(figures.lessonsPerWeek, figures.theory + figures.practice);
            input.partLessons.push_back(schedule::PartLesson{
                groupName, part, subjectNames.at(row->IDSubject), teacherName, twoTeachers ? secondName : std::string(),
                figures.computerPractice, studentsOf(scheduled.Quantity, part, ofGroup, twoTeachers),
                (pairs + length - 1) / length, static_cast<int>(length)});
            continue;
        }

        schedule::Subject& placed = scheduled.Subjects[subjectNames.at(row->IDSubject)];
        placed.Name = subjectNames.at(row->IDSubject);
        placed.IsComputer = figures.computerPractice;
        placed.Teacher = teacherName;
        placed.Teacher2 = secondName;
        placed.SaveWeek = figures.lessonsPerWeek;
        placed.Lessons.Theory = figures.theory;
        placed.Lessons.Practice = {figures.practice, figures.practice};
        placed.Lessons.Week = {figures.lessonsPerWeek, figures.lessonsPerWeek};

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
