#include "timetable/college_kinds.hpp"

namespace timetable {
namespace {

using schedule::rules::CollegeKind;

// In the order of CollegeKind, so that a kind is found at its own index.
constexpr std::array<CollegeKindFields, schedule::rules::CollegeKindCount> Kinds{{
    {.kind = CollegeKind::TeacherUnavailable, .teacher = true},
    {.kind = CollegeKind::GroupUnavailable, .group = true},
    {.kind = CollegeKind::RoomUnavailable, .room = true},
    {.kind = CollegeKind::TeacherMaxPerDay, .teacher = true, .everyOne = true},
    {.kind = CollegeKind::TeacherMinPerDay, .teacher = true},
    {.kind = CollegeKind::TeacherMaxDays, .teacher = true},
    {.kind = CollegeKind::TeacherMaxWindows, .teacher = true},
    {.kind = CollegeKind::GroupMaxPerDay, .group = true, .everyOne = true},
    {.kind = CollegeKind::SubjectDaysApart, .group = true, .subject = true, .everyOne = true},
}};

constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (static_cast<std::size_t>(Kinds[i].kind) != i) return false;
    return true;
}
static_assert(inKindOrder(), "the kinds' fields stand in the order of CollegeKind");

}  // namespace

const std::array<CollegeKindFields, schedule::rules::CollegeKindCount>& collegeKinds() { return Kinds; }

const CollegeKindFields* collegeKindNamed(std::string_view name) {
    const auto kind = schedule::rules::kindNamed(name);
    if (!kind) return nullptr;
    return &Kinds[static_cast<std::size_t>(*kind)];
}

}  // namespace timetable
