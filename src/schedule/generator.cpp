#include <algorithm>
#include <cstdio>

#include "schedule/day/day_index.hpp"
#include "schedule/day/placement.hpp"
#include "schedule/generator.hpp"

namespace schedule {
namespace {

void trace(const Group& group, const Subject& subject, std::string_view text) {
    std::string line = group.Name;
    line += ' ';
    line += subject.Name;
    line += ' ';
    line += text;
    line += '\n';
    // One call per line: the stream is locked per call, so concurrent generations do not mix lines.
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// A template that does not reach the day lists no group for it, so nothing is placed that day:
// a template only ever narrows where lessons go.
const DayList* dayTemplate(const WeekList* week, DayType day) {
    static const DayList nothing;
    if (!week) return nullptr;
    return day < week->size() ? &(*week)[day] : &nothing;
}

// The subjects in random order, into a list that the caller reuses from group to group.
void subjectsInRandomOrder(SubjectMap& subjects, std::vector<Subject*>& list) {
    list.clear();
    for (auto& [name, subject] : subjects) list.push_back(&subject);
    shuffle(list);
}

}  // namespace

Generator NewGenerator(std::optional<GroupMap> groups, std::optional<TeacherMap> teachers) noexcept {
    Generator generator;
    generator.Day = 1;
    generator.Groups = std::move(groups);
    generator.Teachers = std::move(teachers);
    return generator;
}

std::vector<Group*> getGroups(std::optional<GroupMap>& groups) noexcept {
    std::vector<Group*> list;
    if (!groups) return list;
    list.reserve(groups->size());
    for (auto& [name, group] : *groups) list.push_back(&group);
    shuffle(list);
    return list;
}

std::vector<Subject*> getSubjects(SubjectMap& subjects) noexcept {
    std::vector<Subject*> list;
    list.reserve(subjects.size());
    subjectsInRandomOrder(subjects, list);
    return list;
}

void sortSchedule(DayList& list) noexcept {
    std::stable_sort(list.begin(), list.end(),
                     [](const Schedule& a, const Schedule& b) { return a.Group < b.Group; });
}

Schedule Generator::NewSchedule(std::string_view group) const noexcept {
    return Schedule{Day, std::string(group), std::vector<Row>(SlotsPerDay)};
}

DayList Generator::Generate(const WeekList* week) noexcept {
    const std::vector<Group*> groups = getGroups(Groups);
    // The day's reservations are kept densely while it is generated (day_index.hpp); the named
    // maps are only emptied at its end, as the day's reservations are dropped.
    DayIndex index;
    if (Day != Sunday) index.build(*this);
    const DayList* templt = dayTemplate(week, Day);
    DayList day;
    day.reserve(groups.size());
    std::vector<Subject*> subjects;

    for (Group* group : groups) {
        Schedule schedule = NewSchedule(group->Name);
        subjectsInRandomOrder(group->Subjects, subjects);
        Subgroup countl;
        if (Day != Sunday) {
            for (Subject* subject : subjects) {
                const auto place = [&](Audience who, LessonKind kind) {
                    placeSubject(*this, index, who, kind, *group, *subject, schedule, countl, templt);
                };
                // Theory comes first: practice of a subject starts on a day after its theory ran out.
                if (subject->Lessons.Theory != 0) {
                    if (Debug) trace(*group, *subject, ": not splited THEORETICAL;");
                    place(Audience::WholeGroup, LessonKind::Theory);
                } else if (withSubgroups(*group)) {
                    if (RandSubgroup() == Audience::SubgroupA) {
                        if (Debug) trace(*group, *subject, ": splited (A -> B);");
                        place(Audience::SubgroupA, LessonKind::Practice);
                        place(Audience::SubgroupB, LessonKind::Practice);
                    } else {
                        if (Debug) trace(*group, *subject, ": splited (B -> A);");
                        place(Audience::SubgroupB, LessonKind::Practice);
                        place(Audience::SubgroupA, LessonKind::Practice);
                    }
                } else {
                    if (Debug) trace(*group, *subject, ": not splited PRACTICAL;");
                    place(Audience::WholeGroup, LessonKind::Practice);
                }
            }
        } else {
            for (Subject* subject : subjects) subject->Lessons.Week = {subject->SaveWeek, subject->SaveWeek};
        }
        day.push_back(std::move(schedule));
    }

    // Emptied rather than replaced, so the next day reuses the buckets.
    Reserved.Teachers.clear();
    Reserved.Cabinets.clear();
    Day = static_cast<DayType>((Day + 1) % DaysInWeekList);
    sortSchedule(day);
    return day;
}

}  // namespace schedule
