/*
 * Checks one lesson of a week against the others in its slot and against its room, and words each
 * refusal in Russian for the user. clashIn looks for a shared teacher, room or students, using
 * divisionsOf to learn how the group is split and groupsMeet to decide whether two parts share
 * students. roomUnfit judges seats and computers, taking its computer flag as an argument, which
 * needsComputers can work out from the load row. An empty optional means no objection; otherwise
 * the text describes the first one found.
 */
#include "timetable/lesson_checks.hpp"

#include <algorithm>
#include <array>

#include "schedule/russian_numbers.hpp"
#include "schedule/seats.hpp"
#include "timetable/load_rules.hpp"

namespace timetable {
namespace {

// Indexed by day number with Monday as 1, so place 0 is an empty filler.
const std::array<const char*, 7> OnDay{"", "в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу"};

// By the group's divisions when the caller knows the college's (`divisions` given); else as a
// week of halves only has always been checked: two different parts never meet.
bool groupsMeet(const records::Weeklesson& a, const records::Weeklesson& b,
                const schedule::rules::GroupDivisions* divisions) {
    if (a.IDGroup != b.IDGroup) return false;
    // Without divisions an empty Subgroup is the whole group and meets every part, while A and B
    // pass each other.
    if (!divisions) return a.Subgroup.empty() || b.Subgroup.empty() || a.Subgroup == b.Subgroup;
    return schedule::rules::shareStudents(*divisions, a.Subgroup, b.Subgroup);
}

}  // namespace

// Slots count from 0 but are shown from 1: day 1, slot 0 reads «в понедельник, 1 пара». A day
// above 6 gives an empty day name instead of reading past the array.
std::string whenText(std::uint64_t day, std::uint64_t slot) {
    return std::string(day < OnDay.size() ? OnDay[day] : "") + ", " + std::to_string(slot + 1) + " пара";
}

// The result points into `divisions`, so it is valid only while that vector lives unchanged. Null
// comes back both when the list is empty and when this group is not in it; clashIn has to tell the
// two apart.
const schedule::rules::GroupDivisions* divisionsOf(const std::vector<schedule::rules::GroupDivisions>& divisions,
                                                   const WeekNames& names, std::uint64_t group) {
    if (divisions.empty()) return nullptr;
    const std::string name = nameOf(names.groups, group);
    for (const schedule::rules::GroupDivisions& of : divisions)
        if (of.group == name) return &of;
    return nullptr;
}

std::optional<std::string> clashIn(const records::Weeklesson& lesson, const std::vector<records::Weeklesson>& sameSlot,
                                   const WeekNames& names, const std::vector<schedule::rules::GroupDivisions>& divisions) {
    const std::string when = whenText(lesson.Day, lesson.Slot);
    const schedule::rules::GroupDivisions halvesOnly;
    const schedule::rules::GroupDivisions* declared = divisionsOf(divisions, names, lesson.IDGroup);
    // Three cases: the group's own divisions if declared; null when the college has none at all,
    // which keeps the plain comparison in groupsMeet; and an empty GroupDivisions when only other
    // groups have some, so that shareStudents still decides.
    const schedule::rules::GroupDivisions* parts = declared ? declared : divisions.empty() ? nullptr : &halvesOnly;
    for (const records::Weeklesson& other : sameSlot) {
        // A lesson being edited may be in the list under its own ID and must not clash with
        // itself. Day and slot are compared again here, so a wider list than one slot gives the
        // same answer.
        if (other.ID == lesson.ID || other.Day != lesson.Day || other.Slot != lesson.Slot) continue;
        // Two teachers taking the two halves of one group at once are one double-staffed lesson,
        // not a clash; one teacher cannot be in two places.
        if (lesson.IDTeacher != 0 && other.IDTeacher == lesson.IDTeacher)
            return "преподаватель " + nameOf(names.teachers, lesson.IDTeacher) + " уже ведёт " +
                   nameOf(names.groups, other.IDGroup) + " " + when;
        // ID 0 stands for no room, as it does for the teacher above, so two lessons without a room
        // do not clash over it.
        if (lesson.IDClassroom != 0 && other.IDClassroom == lesson.IDClassroom)
            return "аудитория " + nameOf(names.rooms, lesson.IDClassroom) + " уже занята группой " +
                   nameOf(names.groups, other.IDGroup) + " " + when;
        // Comes last, so a pair of lessons that shares a teacher or room as well is reported by
        // that instead.
        if (groupsMeet(lesson, other, parts))
            return "у группы " + nameOf(names.groups, lesson.IDGroup) +
                   (other.Subgroup.empty() ? std::string() : " (подгруппа " + other.Subgroup + ")") +
                   " уже есть занятие " + when + ": " + nameOf(names.subjects, other.IDSubject);
    }
    return std::nullopt;
}

// Looks for the other half of the lesson: same group, subject, day and slot, a different non-empty
// part, and a teacher the rules accept as a pair with this one. A whole-group lesson can never be
// such a half.
bool halfOfDoubleStaffed(const records::Weeklesson& lesson, const std::vector<records::Weeklesson>& sameSlot,
                         const schedule::rules::RuleSet& rules) {
    if (lesson.Subgroup.empty()) return false;
    for (const records::Weeklesson& other : sameSlot)
        if (other.ID != lesson.ID && other.Day == lesson.Day && other.Slot == lesson.Slot &&
            other.IDGroup == lesson.IDGroup && !other.Subgroup.empty() && other.Subgroup != lesson.Subgroup &&
            other.IDSubject == lesson.IDSubject && rules.twoTeachers(lesson.IDTeacher, other.IDTeacher))
            return true;
    return false;
}

bool needsComputers(const records::Subjectofgroup* load, const records::Semester& semester, const records::Subject& subject) {
    // A lesson with no load row has no figures to go by and counts as needing no computers.
    return load && figuresOf(*load, semester, subject).computerPractice;
}

std::optional<std::string> roomUnfit(const records::Weeklesson& lesson, const records::Classroom& room,
                                     const records::Group& group, bool computerPractice, const WeekNames& names,
                                     const schedule::rules::GroupDivisions* divisions) {
    // Any part is first taken as a half; a part found in a declared division then replaces that
    // with its own share. In a group of 24, a part of a three-way division counts 8 students,
    // while A or B, if not listed in a division, stays at 12.
    std::uint64_t students = schedule::studentsMeeting(group.Studentsquantity, !lesson.Subgroup.empty());
    if (divisions)
        for (const std::vector<std::string>& parts : divisions->divisions)
            if (std::find(parts.begin(), parts.end(), lesson.Subgroup) != parts.end())
                students = schedule::studentsOfPart(group.Studentsquantity, parts.size());
    if (!schedule::seatsEnough(room.Placequantity, students))
        return "в аудитории " + nameOf(names.rooms, room.ID) + " " + schedule::countOf(room.Placequantity, schedule::SeatNoun) +
               ", а на занятии " + schedule::countOf(students, schedule::StudentNoun);
    // Only a part's lesson is held to a computer room; a whole-group lesson of the same subject
    // may sit in an ordinary one.
    if (computerPractice && !lesson.Subgroup.empty() && !room.Iscomputer)
        return "практика по дисциплине " + nameOf(names.subjects, lesson.IDSubject) +
               " идёт в компьютерном классе, а аудитория " + nameOf(names.rooms, room.ID) + " не такая";
    return std::nullopt;
}

}  // namespace timetable
