#include "timetable/week_checks.hpp"

#include <map>
#include <tuple>
#include <unordered_map>

#include "timetable/lesson_checks.hpp"
#include "timetable/reference_tables.hpp"

namespace timetable {
namespace {

template <class R>
const R* lookUp(const std::unordered_map<std::uint64_t, const R*>& records, std::uint64_t id) {
    const auto found = records.find(id);
    return found == records.end() ? nullptr : found->second;
}

// The lessons a lesson may clash with, of those already seen in its slot: the first of its
// teacher and of its room (one is enough to tell the clash), every one of its group (a whole-group
// lesson and subgroups' meet differently).
class Slot {
public:
    std::vector<records::Weeklesson> candidates(const records::Weeklesson& lesson) const {
        std::vector<records::Weeklesson> found;
        if (const auto t = teachers_.find(lesson.IDTeacher); t != teachers_.end()) found.push_back(*t->second);
        if (const auto r = rooms_.find(lesson.IDClassroom); r != rooms_.end()) found.push_back(*r->second);
        if (const auto g = groups_.find(lesson.IDGroup); g != groups_.end())
            for (const records::Weeklesson* other : g->second) found.push_back(*other);
        return found;
    }
    void add(const records::Weeklesson& lesson) {
        if (lesson.IDTeacher != 0) teachers_.emplace(lesson.IDTeacher, &lesson);
        if (lesson.IDClassroom != 0) rooms_.emplace(lesson.IDClassroom, &lesson);
        groups_[lesson.IDGroup].push_back(&lesson);
    }

private:
    std::unordered_map<std::uint64_t, const records::Weeklesson*> teachers_, rooms_;
    std::unordered_map<std::uint64_t, std::vector<const records::Weeklesson*>> groups_;
};

}  // namespace

std::vector<std::string> weekProblems(const std::vector<records::Weeklesson>& lessons, const WeekRecords& records,
                                      std::size_t limit) {
    // The checks tell a lesson from the others of its slot by id; a week being saved has none yet,
    // so each lesson is numbered by its place.
    std::vector<records::Weeklesson> numbered = lessons;
    for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i].ID = i + 1;

    const auto groups = byId(records.groups);
    const auto subjects = byId(records.subjects);
    const auto rooms = byId(records.rooms);
    std::map<std::pair<std::uint64_t, std::uint64_t>, const records::Subjectofgroup*> loadOf;  // group, subject
    for (const records::Subjectofgroup& row : records.load) loadOf.emplace(std::pair(row.IDGroup, row.IDSubject), &row);

    // Every lesson of a group in a slot, for telling a double-staffed lesson's halves.
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>, std::vector<records::Weeklesson>> ofGroup;
    for (const records::Weeklesson& lesson : numbered) ofGroup[{lesson.Day, lesson.Slot, lesson.IDGroup}].push_back(lesson);

    std::vector<std::string> problems;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Slot> slots;  // day, slot
    for (const records::Weeklesson& lesson : numbered) {
        if (problems.size() >= limit) break;
        Slot& slot = slots[{lesson.Day, lesson.Slot}];
        if (auto clash = clashIn(lesson, slot.candidates(lesson), records.names, records.divisions)) {
            problems.push_back(std::move(*clash));
            continue;
        }
        slot.add(lesson);
        const records::Group* group = lookUp(groups, lesson.IDGroup);
        const records::Subject* subject = lookUp(subjects, lesson.IDSubject);
        const records::Classroom* room = lookUp(rooms, lesson.IDClassroom);
        if (!group || !subject || !room) continue;
        const auto load = loadOf.find({lesson.IDGroup, lesson.IDSubject});
        const bool computers =
            needsComputers(load == loadOf.end() ? nullptr : load->second, records.semester, *subject) &&
            !halfOfDoubleStaffed(lesson, ofGroup[{lesson.Day, lesson.Slot, lesson.IDGroup}], records.rules);
        if (auto unfit = roomUnfit(lesson, *room, *group, computers, records.names,
                                   divisionsOf(records.divisions, records.names, lesson.IDGroup)))
            problems.push_back(std::move(*unfit));
    }
    return problems;
}

}  // namespace timetable
