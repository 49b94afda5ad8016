#include "schedule/repair/model.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "schedule/seats.hpp"

namespace schedule::repair {
namespace {

// Names to numbers, in the order first met.
class Numbering {
public:
    int operator()(const std::string& name) {
        const auto [found, added] = numbers_.try_emplace(name, static_cast<int>(names_.size()));
        if (added) names_.push_back(name);
        return found->second;
    }
    int find(const std::string& name) const {
        const auto found = numbers_.find(name);
        return found == numbers_.end() ? None : found->second;
    }
    std::vector<std::string> names() && { return std::move(names_); }

private:
    std::unordered_map<std::string, int> numbers_;
    std::vector<std::string> names_;
};

// A room suits theory whatever it is; practice of a computer subject needs computers, as the
// placement decides it; and every room must seat `students`. `tooSmall` is set when a room is
// left out for its seats alone.
void addRooms(std::vector<int>& rooms, const std::vector<Cabinet>& cabinets, bool needsComputers,
              std::uint64_t students, Numbering& numbering, bool& tooSmall) {
    for (const Cabinet& cabinet : cabinets) {
        if (needsComputers && !cabinet.IsComputer) continue;
        if (!seatsEnough(cabinet.Seats, students)) {
            tooSmall = true;
            continue;
        }
        const int room = numbering(cabinet.Name);
        if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) rooms.push_back(room);
    }
}

struct Built {
    Problem problem;
    Numbering groups, rooms;
    std::unordered_map<std::string, int> teacherNumbers;
    // per group, the subject's number by name
    std::vector<std::map<std::string, int>> subjectsOf;
    // per group, the units its halves A and B may still be given (MostUnitsOfHalf each)
    std::vector<std::array<std::uint64_t, 2>> unitsLeft;
};

void addUnits(Built& b, int group, const Group& record, const Subject& subject, const TeacherMap& teachers,
              const std::vector<Cabinet>& pool) {
    Problem& p = b.problem;
    const int number = static_cast<int>(p.subjects.size());
    p.subjects.push_back({group, subject.Name, {}, {}});
    b.subjectsOf[group].emplace(subject.Name, number);

    const Lessons& l = subject.Lessons;
    const std::uint64_t week = std::max(l.Week.A, l.Week.B);
    const std::uint64_t theory = std::min(l.Theory, week);
    const bool split = p.rules.splits(record.Quantity);
    const bool doubled = p.rules.doubleStaffed(record.Quantity, subject.Teacher, subject.Teacher2);

    const auto teacherOf = [&](const std::string& name) {
        const auto found = b.teacherNumbers.find(name);
        return found == b.teacherNumbers.end() ? None : found->second;
    };
    const auto roomsOf = [&](const std::string& name, bool needsComputers, std::uint64_t students, bool& tooSmall) {
        std::vector<int> rooms;
        if (const auto found = teachers.find(name); found != teachers.end()) {
            addRooms(rooms, found->second.Cabinets, needsComputers, students, b.rooms, tooSmall);
            addRooms(rooms, pool, needsComputers, students, b.rooms, tooSmall);
        }
        return rooms;
    };
    const auto add = [&](Audience who, LessonKind kind, std::uint64_t count) {
        Unit unit;
        unit.group = group;
        unit.subject = number;
        unit.who = who;
        unit.kind = kind;
        unit.teacher = teacherOf(subject.Teacher);
        const bool needsComputers = kind == LessonKind::Practice && subject.IsComputer;
        if (doubled && who == Audience::WholeGroup) unit.teacher2 = teacherOf(subject.Teacher2);
        // A lesson of two teachers seats one half in each room; it is saved as the two halves'.
        unit.students = studentsMeeting(record.Quantity, who != Audience::WholeGroup || unit.teacher2 != None);
        if (unit.teacher != None) unit.rooms = roomsOf(subject.Teacher, needsComputers, unit.students, unit.roomsTooSmall);
        if (unit.teacher2 != None)
            unit.rooms2 = roomsOf(subject.Teacher2, needsComputers, unit.students, unit.rooms2TooSmall);
        // A whole-group unit takes a place of both halves.
        std::array<std::uint64_t, 2>& left = b.unitsLeft[group];
        const std::size_t first = who == Audience::SubgroupB ? 1 : 0, last = who == Audience::SubgroupA ? 0 : 1;
        const std::uint64_t made = std::min({count, left[first], left[last]});
        for (std::size_t h = first; h <= last; ++h) left[h] -= made;
        if (made < count) p.beyond.push_back({unit, count - made});
        for (std::uint64_t i = 0; i < made; ++i) {
            (kind == LessonKind::Theory ? p.subjects[number].theory : p.subjects[number].practice)
                .push_back(static_cast<int>(p.units.size()));
            p.units.push_back(unit);
        }
    };
    add(Audience::WholeGroup, LessonKind::Theory, theory);
    // Practice waits for the theory to run out, which must happen within the week.
    if (l.Theory > theory) return;
    if (split) {
        add(Audience::SubgroupA, LessonKind::Practice, std::min(l.Practice.A, l.Week.A - std::min(l.Week.A, theory)));
        add(Audience::SubgroupB, LessonKind::Practice, std::min(l.Practice.B, l.Week.B - std::min(l.Week.B, theory)));
    } else {
        add(Audience::WholeGroup, LessonKind::Practice, std::min(std::max(l.Practice.A, l.Practice.B), week - theory));
    }
}

// One lesson of the day-by-day week.
struct Found {
    int time;
    std::string teacher, room, room2;
};

// The lessons found for one subject and audience go to its units in the order of the week, theory
// first: the placement gives a subject's practice only after its theory.
void takePlaces(Built& b, std::vector<int>& units, std::vector<Found>& found, const Unit& pattern) {
    Problem& p = b.problem;
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.time < y.time; });
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i == units.size()) {
            // One of the lessons asked beyond the week's size, placed after all: it becomes a unit
            // and is no longer counted beyond. Otherwise more than the counters ask (no placement
            // makes that): kept as they stand.
            const auto beyond = std::find_if(p.beyond.begin(), p.beyond.end(), [&](const Beyond& left) {
                return left.count > 0 && left.like.subject == pattern.subject && left.like.who == pattern.who;
            });
            units.push_back(static_cast<int>(p.units.size()));
            p.units.push_back(beyond != p.beyond.end() ? beyond->like : pattern);
            if (beyond != p.beyond.end()) --beyond->count;
        }
        Unit& unit = p.units[units[i]];
        const auto roomNumber = [&](const std::string& name, std::vector<int>& rooms) {
            const int room = b.rooms(name);
            if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) rooms.push_back(room);
            return room;
        };
        unit.startTime = found[i].time;
        unit.startRoom = roomNumber(found[i].room, unit.rooms);
        if (unit.teacher2 != None) unit.startRoom2 = roomNumber(found[i].room2, unit.rooms2);
    }
}

}  // namespace

bool allowedTime(const rules::RuleSet& rules, int time) {
    if (time < 0 || time >= Times) return false;
    return rules.open(rules::dayNumber(dayOf(time)), static_cast<std::size_t>(slotOf(time)));
}

Problem readProblem(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, const WeekList& week,
                    const rules::RuleSet& rules) {
    Built b;
    b.problem.rules = rules;
    // Teachers and pool rooms in byte order of name, so that a seed gives the same numbering
    // whatever order the hashed map keeps.
    std::vector<const std::string*> teacherNames;
    for (const auto& [name, teacher] : teachers) teacherNames.push_back(&name);
    std::sort(teacherNames.begin(), teacherNames.end(), [](const auto* a, const auto* c) { return *a < *c; });
    for (const std::string* name : teacherNames) {
        b.teacherNumbers.emplace(*name, static_cast<int>(b.problem.teachers.size()));
        b.problem.teachers.push_back(*name);
    }
    std::vector<Cabinet> poolRooms;
    for (const auto& [name, cabinet] : pool) poolRooms.push_back(cabinet);

    for (const auto& [name, group] : groups) {
        const int number = b.groups(name);
        b.problem.groups.push_back({name, rules.splits(group.Quantity)});
        b.subjectsOf.emplace_back();
        b.unitsLeft.push_back({MostUnitsOfHalf, MostUnitsOfHalf});
        for (const auto& [subjectName, subject] : group.Subjects) addUnits(b, number, group, subject, teachers, poolRooms);
    }

    // What the day-by-day week placed, per subject and audience: the whole group's lessons, then
    // subgroup A's and B's.
    std::vector<std::array<std::vector<Found>, 3>> found(b.problem.subjects.size());
    for (const DayList& day : week) {
        for (const Schedule& schedule : day) {
            if (schedule.Day < rules::FirstDay || schedule.Day > rules::LastDay) continue;
            const int group = b.groups.find(schedule.Group);
            if (group == None || group >= static_cast<int>(b.subjectsOf.size())) continue;
            const auto& subjects = b.subjectsOf[group];
            for (int slot = 0; slot < Slots && slot < static_cast<int>(schedule.Table.size()); ++slot) {
                const Row& row = schedule.Table[slot];
                const int time = timeOf(schedule.Day, slot);
                const auto note = [&](std::size_t half, int audience) {
                    const auto subject = subjects.find(row.Subject[half]);
                    if (subject == subjects.end()) return;
                    found[subject->second][audience].push_back({time, row.Teacher[half], row.Cabinet[half], row.Cabinet[1]});
                };
                if (!row.Subject[0].empty() && row.Subject[0] == row.Subject[1]) {
                    note(0, 0);
                } else {
                    if (!row.Subject[0].empty()) note(0, 1);
                    if (!row.Subject[1].empty()) note(1, 2);
                }
            }
        }
    }
    for (std::size_t s = 0; s < found.size(); ++s) {
        SubjectOfGroup& subject = b.problem.subjects[s];
        // Whole-group lessons are the theory units, then (an undivided group) the practice units.
        std::vector<int> whole = subject.theory, halves[2];
        for (int u : subject.practice) {
            const Audience who = b.problem.units[u].who;
            (who == Audience::WholeGroup ? whole : halves[who == Audience::SubgroupB ? 1 : 0]).push_back(u);
        }
        const auto patternOf = [&](Audience who) {
            Unit pattern;
            pattern.group = subject.group;
            pattern.subject = static_cast<int>(s);
            pattern.who = who;
            pattern.kind = who == Audience::WholeGroup && subject.practice.empty() ? LessonKind::Theory : LessonKind::Practice;
            if (!whole.empty()) {
                const Unit& like = b.problem.units[whole.front()];
                pattern.teacher = like.teacher;
                pattern.teacher2 = who == Audience::WholeGroup ? like.teacher2 : None;
            }
            return pattern;
        };
        const std::size_t wholeBefore = whole.size(), before[2] = {halves[0].size(), halves[1].size()};
        takePlaces(b, whole, found[s][0], patternOf(Audience::WholeGroup));
        takePlaces(b, halves[0], found[s][1], patternOf(Audience::SubgroupA));
        takePlaces(b, halves[1], found[s][2], patternOf(Audience::SubgroupB));
        // Units added for lessons beyond the counters join their subject's lists.
        for (std::size_t i = wholeBefore; i < whole.size(); ++i)
            (b.problem.units[whole[i]].kind == LessonKind::Theory ? subject.theory : subject.practice).push_back(whole[i]);
        for (int h = 0; h < 2; ++h)
            for (std::size_t i = before[h]; i < halves[h].size(); ++i) subject.practice.push_back(halves[h][i]);
    }
    b.problem.rooms = std::move(b.rooms).names();
    return std::move(b.problem);
}

void writeWeek(const Problem& problem, WeekList& week) {
    // The group's table of each day, by group number.
    std::vector<std::array<Schedule*, Days>> tables(problem.groups.size());
    std::unordered_map<std::string, int> groupNumbers;
    for (std::size_t g = 0; g < problem.groups.size(); ++g) groupNumbers.emplace(problem.groups[g].name, static_cast<int>(g));
    for (DayList& day : week) {
        for (Schedule& schedule : day) {
            if (schedule.Day < rules::FirstDay || schedule.Day > rules::LastDay) continue;
            const auto group = groupNumbers.find(schedule.Group);
            if (group == groupNumbers.end()) continue;
            schedule.Table.assign(SlotsPerDay, Row{});
            tables[group->second][schedule.Day - rules::FirstDay] = &schedule;
        }
    }
    const auto nameOf = [](const std::vector<std::string>& names, int number) {
        return number == None ? std::string() : names[number];
    };
    for (const Unit& unit : problem.units) {
        if (unit.time == None) continue;
        Schedule* schedule = tables[unit.group][dayOf(unit.time)];
        if (!schedule) continue;
        Row& row = schedule->Table[slotOf(unit.time)];
        const std::string& subject = problem.subjects[unit.subject].name;
        const std::string teacher = nameOf(problem.teachers, unit.teacher), room = nameOf(problem.rooms, unit.room);
        if (unit.who == Audience::WholeGroup) {
            row.Subject = {subject, subject};
            row.Teacher = {teacher, unit.teacher2 == None ? teacher : nameOf(problem.teachers, unit.teacher2)};
            row.Cabinet = {room, unit.room2 == None ? room : nameOf(problem.rooms, unit.room2)};
        } else {
            const std::size_t half = rowIndex(unit.who);
            row.Subject[half] = subject;
            row.Teacher[half] = teacher;
            row.Cabinet[half] = room;
        }
    }
}

}  // namespace schedule::repair
