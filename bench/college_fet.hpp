#pragma once
// A college with rules of its own (ruled_college.hpp) as FET's input, its rules as FET's own
// constraints, and FET's timetable read back in the lesson form, so that FET's week goes through
// the same check as ours. FET's model of it:
//   - 6 days of 7 periods, a break (ConstraintBreakTimes) on Wednesday and Saturday over periods 4 and 5;
//   - a year per group; each part a group of the year (halves "K0001 A", brigades "K0001 Б1"), and
//     where a group has halves and brigades, a subgroup per half and brigade ("K0001 A Б1") under
//     both, so that FET's students are our students: a half and a brigade share some, two brigades none;
//   - each lesson one activity, its duration the row's pairs, with the row's teacher, in the
//     teacher's room (ConstraintActivityPreferredRoom, 100 %);
//   - "teacher-unavailable" as ConstraintTeacherNotAvailableTimes, "teacher-max-per-day" as
//     ConstraintTeacherMaxHoursDaily, "group-max-per-day" as ConstraintStudentsSetMaxHoursDaily on
//     the year, "subject-days-apart" as ConstraintMinDaysBetweenActivities over each set of a
//     group's activities of one subject that a student sits, no student gaps
//     (ConstraintStudentsMaxGapsPerWeek 0), all at 100 %;
//   - ConstraintBasicCompulsoryTime and ConstraintBasicCompulsorySpace.
// What FET cannot say of ours: a subject's practice on days after its theory (its ordering
// constraints order periods, not days).

#include <string>
#include <vector>

#include "ruled_college.hpp"
#include "schedule/rules/college_rules.hpp"

namespace planted {

// One lesson as FET's activity; activity i of the list has Id i + 1 in the file.
struct CollegeActivity {
    std::string group, part, subject, teacher, room;
    int length = 1;
};

std::vector<CollegeActivity> collegeActivities(const RuledCollege& college);

std::string collegeFetFile(const RuledCollege& college, const std::vector<CollegeActivity>& activities);

// FET's `<name>_activities.xml` read back: each activity FET placed as a lesson.
std::vector<schedule::rules::PlacedLesson> readFetLessons(const std::string& timetable, const std::vector<CollegeActivity>& activities);

}  // namespace planted
