#include "schedule/day/rows.hpp"
#include "schedule/generator.hpp"

namespace schedule {

// Whole-group lessons stop only when both halves have had the day's limit: one half may pass it
// while the other catches up.
bool Generator::isLimitLessons(Audience subgroup, const Subgroup& countl) const noexcept {
    switch (subgroup) {
        case Audience::SubgroupA: return Rules.dayFull(countl.A);
        case Audience::SubgroupB: return Rules.dayFull(countl.B);
        default: return Rules.dayFull(countl.A) && Rules.dayFull(countl.B);
    }
}

bool Generator::haveTheoreticalLessons(const Subject& subject) noexcept {
    return subject.Lessons.Theory != 0;
}

bool Generator::havePracticalLessons(Audience subgroup, const Subject& subject) noexcept {
    const Subgroup& practice = subject.Lessons.Practice;
    switch (subgroup) {
        case Audience::SubgroupA: return practice.A != 0;
        case Audience::SubgroupB: return practice.B != 0;
        default: return practice.A != 0 || practice.B != 0;
    }
}

bool Generator::notHaveWeekLessons(Audience subgroup, const Subject& subject) noexcept {
    const Subgroup& week = subject.Lessons.Week;
    switch (subgroup) {
        case Audience::SubgroupA: return week.A == 0;
        case Audience::SubgroupB: return week.B == 0;
        default: return week.A == 0 && week.B == 0;
    }
}

bool Generator::cellIsReserved(Audience subgroup, const Schedule& schedule,
                               std::size_t lesson) noexcept {
    const Row& row = schedule.Table[lesson];
    switch (subgroup) {
        case Audience::SubgroupA: return rows::hasA(row);
        case Audience::SubgroupB: return rows::hasB(row);
        default: return rows::isFull(row);
    }
}

bool Generator::withSubgroups(const Group& group) const noexcept { return Rules.splits(group.Quantity); }

bool Generator::inGroups(const std::string& group) const noexcept {
    return Groups && Groups->contains(group);
}

bool Generator::subjectInGroup(const std::string& group, const std::string& subject) const noexcept {
    if (!Groups) return false;
    const auto found = Groups->find(group);
    return found != Groups->end() && found->second.Subjects.contains(subject);
}

// One teacher cannot take both halves in two rooms at once, so a Teacher2 equal to the Teacher (the
// data feed names every subject's teacher twice) leaves the subject an ordinary one.
bool Generator::isDoubleLesson(const Subject& subject) const noexcept {
    return Rules.secondTeacher(subject.Teacher, subject.Teacher2);
}

bool Generator::inTeachers(const std::string& teacher) const noexcept {
    return Teachers && Teachers->contains(teacher);
}

Audience Generator::RandSubgroup() noexcept {
    return random::below(2) == 0 ? Audience::SubgroupA : Audience::SubgroupB;
}

}  // namespace schedule
