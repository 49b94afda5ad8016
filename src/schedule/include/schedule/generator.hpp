#pragma once
// The day generator. A Generator is used by one thread at a time; each generation request makes
// its own. All functions here are noexcept: running out of memory ends the process instead of
// unwinding through a half-generated day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/random.hpp"

namespace schedule {

struct Generator {
    DayType Day = 0;  // the day the next Generate produces
    bool Debug = false;  // one trace line per subject and day on standard output
    std::optional<GroupMap> Groups;
    std::optional<TeacherMap> Teachers;
    std::optional<CabinetMap> Cabinets;  // rooms open to every teacher, tried after their own
    schedule::Reserved Reserved;  // the current day's reservations

    // Generates the current day for every group, sorted by group name, and advances Day.
    // `week`, when given, is a template indexed by day number: lessons go only where its
    // same-day entry has a lesson for the group (or to complete a half row).
    DayList Generate(const WeekList* week = nullptr) noexcept;

    Schedule NewSchedule(std::string_view group) const noexcept;

    // The whole state as indented JSON; an empty error on success.
    std::error_code Dump(const std::string& path) const noexcept;

    // Placement of one subject of one group: subgroup 0 = A, 1 = B, 2 = whole group;
    // subjtype 0 = theory, 1 = practice. `templt` is the day's template, if any.
    void tryGenerate(std::uint8_t subgroup, std::uint8_t subjtype, const Group& group,
                     Subject& subject, Schedule& schedule, Subgroup& countl,
                     const DayList* templt) noexcept;

    // True when the teacher has no suitable free cabinet in slot `lesson`; otherwise stores the
    // cabinet's name in `cabinet` and answers false.
    bool cabinetIsReserved(std::uint8_t subgroup, const Subject& subject, const std::string& teacher,
                           std::size_t lesson, std::string& cabinet) noexcept;

    SlotFlags& teacherToReserved(const std::string& name) noexcept;
    SlotFlags& cabinetToReserved(const std::string& name) noexcept;

    static bool isLimitLessons(std::uint8_t subgroup, const Subgroup& countl) noexcept;
    static bool haveTheoreticalLessons(const Subject& subject) noexcept;
    static bool havePracticalLessons(std::uint8_t subgroup, const Subject& subject) noexcept;
    static bool notHaveWeekLessons(std::uint8_t subgroup, const Subject& subject) noexcept;
    static bool cellIsReserved(std::uint8_t subgroup, const Schedule& schedule,
                               std::size_t lesson) noexcept;
    bool teacherIsReserved(const std::string& teacher, std::size_t lesson) noexcept;

    // Double staffing needs all four.
    static bool withSubgroups(const Group& group) noexcept;
    bool inGroups(const std::string& group) const noexcept;
    bool subjectInGroup(const std::string& group, const std::string& subject) const noexcept;
    static bool isDoubleLesson(const Subject& subject) noexcept;

    bool inTeachers(const std::string& teacher) const noexcept;

    // 0 or 1, uniformly: which subgroup takes its practice first.
    static std::uint8_t RandSubgroup() noexcept;
};

// The generator the endpoint uses: Monday next, no trace, no shared cabinet pool.
Generator NewGenerator(std::optional<GroupMap> groups, std::optional<TeacherMap> teachers) noexcept;

// The map's records in random order; the pointers stay valid while the map is not changed.
std::vector<Group*> getGroups(std::optional<GroupMap>& groups) noexcept;
std::vector<Subject*> getSubjects(SubjectMap& subjects) noexcept;

// Fisher–Yates over the process-wide random source.
template <class T>
void shuffle(std::vector<T>& list) noexcept {
    for (std::size_t i = list.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::size_t>(random::below(i));
        std::swap(list[i - 1], list[j]);
    }
}

// Stable, by group name in byte order.
void sortSchedule(DayList& list) noexcept;

}  // namespace schedule
