#include "schedule/repair/model.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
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

// The atoms of a group that a part seats: "" all, "A"/"B" a half's, a division's part those with
// that part; none when the group has no such part.
std::vector<int> atomsOfPart(const GroupOfWeek& g, const std::string& part) {
    std::vector<int> atoms;
    const int all = 2 * g.perHalf;
    if (part.empty() || part == "A" || part == "B") {
        const int from = part == "B" ? g.perHalf : 0, to = part == "A" ? g.perHalf : all;
        for (int a = from; a < to; ++a) atoms.push_back(g.firstAtom + a);
        return atoms;
    }
    int stride = g.perHalf;
    for (const auto& parts : g.divisions) {
        const int count = static_cast<int>(parts.size());
        stride /= count;
        const auto found = std::find(parts.begin(), parts.end(), part);
        if (found == parts.end()) continue;
        const int index = static_cast<int>(found - parts.begin());
        for (int a = 0; a < all; ++a)
            if (a / stride % count == index) atoms.push_back(g.firstAtom + a);
        return atoms;
    }
    return atoms;
}

const std::string& partOfAudience(Audience who) {
    static const std::string names[] = {"A", "B", ""};
    return names[static_cast<int>(who)];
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
    p.subjects.push_back({group, subject.Name, {}, {}, {}});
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
        unit.atoms = atomsOfPart(p.groups[group], partOfAudience(who));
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

// A group's entry in the problem, its atoms after those of the groups before it.
void addGroup(Built& b, const std::string& name, bool split, const std::vector<rules::GroupDivisions>& divisions) {
    Problem& p = b.problem;
    GroupOfWeek g{name, split, p.atoms, 1, {}, static_cast<int>(std::min<std::uint64_t>(p.rules.mostADay(), Slots)), None};
    // A group's atoms are kept to 64 (2 × 32): a division that would pass it is not told apart.
    for (const rules::GroupDivisions& of : divisions) {
        if (of.group != name) continue;
        for (const auto& parts : of.divisions)
            if (!parts.empty() && g.perHalf * static_cast<int>(parts.size()) <= 32) {
                g.perHalf *= static_cast<int>(parts.size());
                g.divisions.push_back(parts);
            }
        break;
    }
    p.atoms += 2 * g.perHalf;
    p.atomGroup.insert(p.atomGroup.end(), static_cast<std::size_t>(2 * g.perHalf), static_cast<int>(p.groups.size()));
    p.groups.push_back(std::move(g));
    b.subjectsOf.emplace_back();
    b.unitsLeft.push_back({MostUnitsOfHalf, MostUnitsOfHalf});
}

// The units of a part lesson, after every unit of the groups' load: its subject is the group's
// subject of that name (so that the days-apart rule and the crowding see them together), outside
// its theory and practice.
void addPartUnits(Built& b, const PartLesson& lesson, int index, const TeacherMap& teachers,
                  const std::vector<Cabinet>& pool) {
    Problem& p = b.problem;
    int group = b.groups.find(lesson.group);
    if (group == None) {
        group = b.groups(lesson.group);
        addGroup(b, lesson.group, false, {});
    }
    auto [at, added] = b.subjectsOf[group].try_emplace(lesson.subject, static_cast<int>(p.subjects.size()));
    if (added) p.subjects.push_back({group, lesson.subject, {}, {}, {}});
    Unit unit;
    unit.group = group;
    unit.subject = at->second;
    unit.who = lesson.part == "A" ? Audience::SubgroupA : lesson.part == "B" ? Audience::SubgroupB : Audience::WholeGroup;
    unit.kind = lesson.part.empty() ? LessonKind::Theory : LessonKind::Practice;
    unit.length = std::clamp(lesson.length, 1, Slots);
    unit.atoms = atomsOfPart(p.groups[group], lesson.part);
    unit.part = index;
    unit.students = lesson.students;
    const auto teacherOf = [&](const std::string& name) {
        const auto found = b.teacherNumbers.find(name);
        return found == b.teacherNumbers.end() ? None : found->second;
    };
    const auto roomsOf = [&](const std::string& name, std::vector<int>& rooms, bool& tooSmall) {
        if (const auto found = teachers.find(name); found != teachers.end()) {
            addRooms(rooms, found->second.Cabinets, lesson.computerRoom, lesson.students, b.rooms, tooSmall);
            addRooms(rooms, pool, lesson.computerRoom, lesson.students, b.rooms, tooSmall);
        }
    };
    unit.teacher = teacherOf(lesson.teacher);
    if (!lesson.teacher2.empty() && lesson.teacher2 != lesson.teacher) unit.teacher2 = teacherOf(lesson.teacher2);
    if (unit.teacher != None) roomsOf(lesson.teacher, unit.rooms, unit.roomsTooSmall);
    if (unit.teacher2 != None) roomsOf(lesson.teacher2, unit.rooms2, unit.rooms2TooSmall);
    // A part of no atoms (the group has no such part) can never be placed: it keeps no rooms.
    if (unit.atoms.empty()) unit.rooms.clear();
    // At most a week's worth of its pairs; the rest is only counted.
    const std::uint64_t most = static_cast<std::uint64_t>(Times / unit.length);
    const std::uint64_t made = std::min(lesson.lessons, most);
    if (made < lesson.lessons) p.beyond.push_back({unit, lesson.lessons - made});
    for (std::uint64_t i = 0; i < made; ++i) {
        p.subjects[unit.subject].parts.push_back(static_cast<int>(p.units.size()));
        p.units.push_back(unit);
    }
}

}  // namespace

bool allowedTime(const rules::RuleSet& rules, int time) {
    if (time < 0 || time >= Times) return false;
    return rules.open(rules::dayNumber(dayOf(time)), static_cast<std::size_t>(slotOf(time)));
}

const std::string& partOf(const Problem& problem, const Unit& unit) {
    return unit.part == None ? partOfAudience(unit.who) : problem.parts[unit.part];
}

bool inTables(const Problem& problem, const Unit& unit) {
    const std::string& part = partOf(problem, unit);
    return part.empty() || part == "A" || part == "B";
}

Problem readProblem(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, const WeekList& week,
                    const RepairOptions& options) {
    const rules::RuleSet& rules = options.rules;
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
        addGroup(b, name, rules.splits(group.Quantity), options.divisions);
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
            pattern.atoms = atomsOfPart(b.problem.groups[subject.group], partOfAudience(who));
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
    for (std::size_t i = 0; i < options.partLessons.size(); ++i) {
        b.problem.parts.push_back(options.partLessons[i].part);
        addPartUnits(b, options.partLessons[i], static_cast<int>(i), teachers, poolRooms);
    }
    b.problem.rooms = std::move(b.rooms).names();
    if (!options.collegeRules.empty()) readCollegeRules(b.problem, options.collegeRules);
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
        if (unit.time == None || !inTables(problem, unit)) continue;
        Schedule* schedule = tables[unit.group][dayOf(unit.time)];
        if (!schedule) continue;
        for (int pair = 0; pair < unit.length; ++pair) {
        Row& row = schedule->Table[slotOf(unit.time) + pair];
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
}

std::vector<rules::PlacedLesson> placedLessons(const Problem& problem) {
    std::vector<rules::PlacedLesson> lessons;
    const auto nameOf = [](const std::vector<std::string>& names, int number) {
        return number == None ? std::string() : names[number];
    };
    for (const Unit& unit : problem.units) {
        if (unit.time == None) continue;
        rules::PlacedLesson lesson;
        lesson.day = rules::dayNumber(dayOf(unit.time));
        lesson.slot = slotOf(unit.time);
        lesson.length = unit.length;
        lesson.group = problem.groups[unit.group].name;
        lesson.part = partOf(problem, unit);
        lesson.subject = problem.subjects[unit.subject].name;
        lesson.teachers = {nameOf(problem.teachers, unit.teacher)};
        lesson.room = nameOf(problem.rooms, unit.room);
        if (unit.teacher2 == None) {
            lessons.push_back(std::move(lesson));
        } else if (lesson.part.empty()) {
            // Two teachers take the halves at once, each in a room of their own, as a saved week keeps it.
            lesson.part = "A";
            lessons.push_back(lesson);
            lesson.part = "B";
            lesson.teachers = {nameOf(problem.teachers, unit.teacher2)};
            lesson.room = nameOf(problem.rooms, unit.room2);
            lessons.push_back(std::move(lesson));
        } else {
            // A part's two teachers at once: one lesson of both (its second room is the second teacher's).
            lesson.teachers.push_back(nameOf(problem.teachers, unit.teacher2));
            lessons.push_back(std::move(lesson));
        }
    }
    std::stable_sort(lessons.begin(), lessons.end(), [](const rules::PlacedLesson& x, const rules::PlacedLesson& y) {
        return std::tie(x.day, x.slot, x.group, x.part) < std::tie(y.day, y.slot, y.group, y.part);
    });
    return lessons;
}

}  // namespace schedule::repair
