#include "timetable/college_kinds.hpp"

namespace timetable {

using schedule::rules::CollegeKind;

const std::array<CollegeKindFields, schedule::rules::CollegeKindCount>& collegeKinds() {
    // In the order of CollegeKind. A day has at most 11 pairs, a week 6 days and, between a
    // teacher's pairs, at most 9 windows a day.
    static const std::array<CollegeKindFields, schedule::rules::CollegeKindCount> kinds{{
        {.name = "teacher-unavailable", .kind = CollegeKind::TeacherUnavailable, .teacher = true, .slots = true},
        {.name = "group-unavailable", .kind = CollegeKind::GroupUnavailable, .group = true, .slots = true},
        {.name = "room-unavailable", .kind = CollegeKind::RoomUnavailable, .room = true, .slots = true},
        {.name = "teacher-max-per-day", .kind = CollegeKind::TeacherMaxPerDay, .teacher = true, .everyOne = true,
         .figure = "Max", .least = 1, .most = 11},
        {.name = "teacher-min-per-day", .kind = CollegeKind::TeacherMinPerDay, .teacher = true, .figure = "Min",
         .least = 1, .most = 11},
        {.name = "teacher-max-days", .kind = CollegeKind::TeacherMaxDays, .teacher = true, .figure = "Max",
         .least = 1, .most = 6},
        {.name = "teacher-max-windows", .kind = CollegeKind::TeacherMaxWindows, .teacher = true, .figure = "Max",
         .least = 0, .most = 54},
        {.name = "group-max-per-day", .kind = CollegeKind::GroupMaxPerDay, .group = true, .everyOne = true,
         .figure = "Max", .least = 1, .most = 11},
        {.name = "subject-days-apart", .kind = CollegeKind::SubjectDaysApart, .group = true, .subject = true,
         .everyOne = true, .figure = "Min", .least = 1, .most = 5},
    }};
    return kinds;
}

const CollegeKindFields* collegeKindNamed(std::string_view name) {
    for (const CollegeKindFields& kind : collegeKinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

}  // namespace timetable
