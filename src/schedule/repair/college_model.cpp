// The college's rules in the search's numbering: each rule read once into the arrays the state
// and the search ask (the slots it closes, the limits of a teacher or a group, the days apart of a
// subject's units, what a weighted rule costs), so that no step looks a rule up by name.

#include <algorithm>
#include <unordered_map>

#include "schedule/repair/model.hpp"

namespace schedule::repair {
namespace {

using rules::CollegeKind;

// Numbers by name; "" (every one) or a name the week does not know gives none, and the caller
// decides which it is.
std::unordered_map<std::string, int> numbersOf(const std::vector<std::string>& names) {
    std::unordered_map<std::string, int> numbers;
    for (std::size_t i = 0; i < names.size(); ++i) numbers.emplace(names[i], static_cast<int>(i));
    return numbers;
}

// The numbers a rule's name concerns: all of them for "", the one named, or none it knows.
std::vector<int> concerned(const std::unordered_map<std::string, int>& numbers, std::size_t count, const std::string& name) {
    std::vector<int> out;
    if (name.empty()) {
        for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<int>(i));
    } else if (const auto found = numbers.find(name); found != numbers.end()) {
        out.push_back(found->second);
    }
    return out;
}

// Capped before the cast so that a huge 64-bit figure cannot wrap in an int: 5000000000 becomes
// 1000.
int figureOf(const rules::CollegeRule& rule) { return static_cast<int>(std::min<std::uint64_t>(rule.figure, 1000)); }

}  // namespace

// Runs last in readProblem, once teachers, groups, rooms, subjects and units have their numbers,
// because it sizes its arrays by them and writes limits straight into p.groups and p.units. A hard
// rule leaves its index in `list`, so that a refusal can be traced to it; a weighted one leaves a
// cost or a SoftLimit.
void readCollegeRules(Problem& p, const std::vector<rules::CollegeRule>& list) {
    CollegeOfWeek& c = p.college;
    c.any = true;
    c.rules = list;
    const std::size_t teachers = p.teachers.size(), groups = p.groups.size(), rooms = p.rooms.size();
    // Flat tables with a row of Times cells for each teacher, group or room: number w at time t
    // sits at w * Times + t. A closed cell holds the index of the rule that closes it, or None.
    c.teacherClosed.assign(teachers * Times, None);
    c.groupClosed.assign(groups * Times, None);
    c.roomClosed.assign(rooms * Times, None);
    c.teacherCost.assign(teachers * Times, 0);
    c.groupCost.assign(groups * Times, 0);
    c.roomCost.assign(rooms * Times, 0);
    c.teachers.assign(teachers, {});
    c.groupSoft.assign(groups, {});
    c.subjectSoft.assign(p.subjects.size(), {CollegeKind::SubjectDaysApart, 0, 0});

    std::vector<std::string> groupNames;
    for (const GroupOfWeek& g : p.groups) groupNames.push_back(g.name);
    const auto teacherNumbers = numbersOf(p.teachers), groupNumbers = numbersOf(groupNames), roomNumbers = numbersOf(p.rooms);

    const auto close = [&](std::vector<int>& closed, std::vector<std::uint32_t>& cost, const std::vector<int>& who,
                           const rules::CollegeRule& rule, int index) {
        for (const int w : who)
            for (const rules::DaySlot& at : rule.slots) {
                // A slot outside the week is skipped, since its cell would land in another day or
                // another row of the table.
                if (at.day < rules::FirstDay || at.day > rules::LastDay || at.slot < 0 || at.slot >= Slots) continue;
                const std::size_t cell = static_cast<std::size_t>(w) * Times + timeOf(at.day, at.slot);
                if (rule.hard()) {
                    // The first hard rule to close a cell keeps it, so the lowest index is the one
                    // later named as the reason.
                    if (closed[cell] == None) closed[cell] = index;
                } else {
                    // Costs add up where weighted rules overlap: weights 30 and 250 on one cell
                    // give 30 + 100 = 130, the cap holding for each rule and not for the sum.
                    cost[cell] += static_cast<std::uint32_t>(std::min<std::uint64_t>(rule.weight, 100));
                    c.anySoft = true;
                }
            }
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const rules::CollegeRule& rule = list[i];
        const int index = static_cast<int>(i);
        const int figure = figureOf(rule);
        const SoftLimit soft{rule.kind, figure, rule.hard() ? HeavyWeight : std::min<std::uint64_t>(rule.weight, 100)};
        switch (rule.kind) {
            case CollegeKind::TeacherUnavailable:
                close(c.teacherClosed, c.teacherCost, concerned(teacherNumbers, teachers, rule.teacher), rule, index);
                break;
            case CollegeKind::GroupUnavailable:
                close(c.groupClosed, c.groupCost, concerned(groupNumbers, groups, rule.group), rule, index);
                break;
            case CollegeKind::RoomUnavailable:
                close(c.roomClosed, c.roomCost, concerned(roomNumbers, rooms, rule.room), rule, index);
                break;
            case CollegeKind::TeacherMaxPerDay:
            case CollegeKind::TeacherMaxDays:
            case CollegeKind::TeacherMinPerDay:
            case CollegeKind::TeacherMaxWindows:
                for (const int t : concerned(teacherNumbers, teachers, rule.teacher)) {
                    TeacherLimits& limits = c.teachers[t];
                    if (!rule.hard()) {
                        limits.soft.push_back(soft);
                        c.anySoft = true;
                    } else if (rule.kind == CollegeKind::TeacherMaxPerDay) {
                        // The tightest limit wins and a tie keeps the earlier rule: figures 3, 2,
                        // 2 leave 2 with the index of the second.
                        if (figure < limits.mostADay) limits.mostADay = figure, limits.mostADayRule = index;
                    } else if (rule.kind == CollegeKind::TeacherMaxDays) {
                        if (figure < limits.mostDays) limits.mostDays = figure, limits.mostDaysRule = index;
                    } else {
                        // A partial week cannot keep these at every step: weighed heavily instead.
                        limits.heavy.push_back(soft);
                        // Kept in both lists: here it is weighed with HeavyWeight beside the
                        // weighted rules, while `heavy` still tells it from them.
                        limits.soft.push_back(soft);
                        c.anySoft = true;
                    }
                }
                break;
            case CollegeKind::GroupMaxPerDay:
                for (const int g : concerned(groupNumbers, groups, rule.group)) {
                    if (!rule.hard()) {
                        c.groupSoft[g].push_back(soft);
                        c.anySoft = true;
                    } else if (figure < p.groups[g].mostADay) {
                        // addGroup has already set mostADay from the week's own rules. A college
                        // rule that is no tighter leaves mostADayRule as it was, so collegeWhy
                        // does not blame it.
                        p.groups[g].mostADay = figure;
                        p.groups[g].mostADayRule = index;
                    }
                }
                break;
            case CollegeKind::SubjectDaysApart:
                for (std::size_t s = 0; s < p.subjects.size(); ++s) {
                    const SubjectOfGroup& subject = p.subjects[s];
                    if (!rule.group.empty() && p.groups[subject.group].name != rule.group) continue;
                    if (!rule.subject.empty() && subject.name != rule.subject) continue;
                    if (!rule.hard()) {
                        // One soft gap is kept per subject, the widest: figure 3 with weight 10
                        // stays when figure 2 with weight 50 follows, and a tie keeps the first.
                        if (figure > c.subjectSoft[s].figure) c.subjectSoft[s] = soft;
                        c.anySoft = true;
                        continue;
                    }
                    // Theory, practice and part lessons all get the gap. Each unit carries the
                    // widest hard one and its rule, which collegeWhy reads from the unit.
                    for (const auto* units : {&subject.theory, &subject.practice, &subject.parts})
                        for (const int u : *units)
                            if (figure > p.units[u].daysApart) p.units[u].daysApart = figure, p.units[u].daysApartRule = index;
                }
                break;
        }
    }
}

// Tells whether the whole length of the lesson fits the week's hours and the hard closures. Costs,
// daily limits, days apart and clashes with other lessons are not looked at here.
bool openFor(const Problem& p, const Unit& unit, int time, int room, int room2) {
    // The last pair must fall on the day of the first: two pairs starting in a day's last slot
    // would run into the next day.
    if (time < 0 || dayOf(time) != dayOf(time + unit.length - 1) || time + unit.length > Times) return false;
    for (int t = time; t < time + unit.length; ++t) {
        if (!allowedTime(p.rules, t)) return false;
        // readProblem calls readCollegeRules only for a non-empty list; without that call the
        // closed tables are not sized and must not be indexed.
        if (!p.college.any) continue;
        const CollegeOfWeek& c = p.college;
        if (c.groupClosed[unit.group * Times + t] != None) return false;
        if (unit.teacher != None && c.teacherClosed[unit.teacher * Times + t] != None) return false;
        if (unit.teacher2 != None && c.teacherClosed[unit.teacher2 * Times + t] != None) return false;
        if (room != None && c.roomClosed[room * Times + t] != None) return false;
        if (room2 != None && c.roomClosed[room2 * Times + t] != None) return false;
    }
    return true;
}

}  // namespace schedule::repair
