/*
 * Finds which college rule keeps a lesson out of the week and puts it into a Russian sentence.
 * collegeWhy first looks for a shortage that makes a complete week impossible, comparing the pairs
 * asked with what capacity fits into the free pairs counted by freeDays: the teachers come first,
 * then the group, then the subject's days apart. Failing that, it names the earliest rule in the
 * college's list that narrows the lesson's places. It relies on the rule indexes that
 * readCollegeRules left in the Problem, and changes nothing there.
 */
#include "schedule/repair/college_reasons.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

#include "schedule/russian_numbers.hpp"

namespace schedule::repair {
namespace {

using rules::CollegeKind;

// The forms after «не больше N», «через N».
constexpr NounForms PairsAtMost{"пары", "пар", "пар"};
constexpr NounForms DaysAtMost{"дня", "дней", "дней"};
constexpr NounForms WindowsAtMost{"окна", "окон", "окон"};
// «Через» takes other forms than «не больше»: «через 2 дня» but «не больше 2 дней», so the two
// sets cannot be merged.
constexpr NounForms DaysAfter{"день", "дня", "дней"};

// The slots of a rule in words: whole days «по понедельникам», others «в среду (пары 1, 2)».
std::string when(const rules::RuleSet& week, const std::vector<rules::DaySlot>& slots) {
    static const char* const every[] = {"по понедельникам", "по вторникам", "по средам", "по четвергам", "по пятницам", "по субботам"};
    static const char* const on[] = {"в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу"};
    // One bit per pair, so a slot listed twice counts once; slots outside the week are dropped.
    std::array<unsigned, Days> masks{};
    for (const rules::DaySlot& at : slots)
        if (at.day >= rules::FirstDay && at.day <= rules::LastDay && at.slot >= 0 && at.slot < Slots)
            masks[at.day - rules::FirstDay] |= 1u << at.slot;
    std::vector<std::string> whole, part;
    for (int d = 0; d < Days; ++d) {
        if (masks[d] == 0) continue;
        unsigned open = 0;
        for (int s = 0; s < Slots; ++s)
            if (week.open(rules::dayNumber(d), static_cast<std::size_t>(s))) open |= 1u << s;
        // A day counts as whole when the rule covers each pair the week opens, even if it names
        // more: with pairs 1 to 4 open, a rule on pairs 1 to 5 reads as the whole day. A day with
        // no open pairs is listed by its pairs instead.
        if (open != 0 && (open & ~masks[d]) == 0) {
            whole.push_back(every[d]);
            continue;
        }
        std::string pairs;
        for (int s = 0; s < Slots; ++s)
            if (masks[d] >> s & 1u) pairs += (pairs.empty() ? "" : ", ") + std::to_string(s + 1);
        part.push_back(std::string(on[d]) + (std::popcount(masks[d]) == 1 ? " (пара " : " (пары ") + pairs + ")");
    }
    std::string text;
    for (std::size_t i = 0; i < whole.size(); ++i)
        text += (i == 0 ? "" : i + 1 == whole.size() ? " и " : ", ") + whole[i];
    for (const std::string& p : part) text += (text.empty() ? "" : ", ") + p;
    return text;
}

std::string atMost(std::uint64_t n, const NounForms& noun) { return std::to_string(n) + " " + std::string(formAfter(n, noun)); }

// The rule in words, of `who` (the teacher, group or room it concerns here).
std::string words(const Problem& p, const rules::CollegeRule& rule, const std::string& who, const std::string& subject) {
    switch (rule.kind) {
        case CollegeKind::TeacherUnavailable: return who + " не работает " + when(p.rules, rule.slots);
        case CollegeKind::GroupUnavailable: return "у группы " + who + " нет занятий " + when(p.rules, rule.slots);
        case CollegeKind::RoomUnavailable: return "аудитория " + who + " закрыта " + when(p.rules, rule.slots);
        case CollegeKind::TeacherMaxPerDay: return who + " ведёт не больше " + atMost(rule.figure, PairsAtMost) + " в день";
        case CollegeKind::TeacherMinPerDay: return who + " ведёт не меньше " + atMost(rule.figure, PairsAtMost) + " в день";
        case CollegeKind::TeacherMaxDays: return who + " работает не больше " + atMost(rule.figure, DaysAtMost) + " в неделю";
        case CollegeKind::TeacherMaxWindows: return who + ": не больше " + atMost(rule.figure, WindowsAtMost) + " в неделю";
        case CollegeKind::GroupMaxPerDay: return "у группы " + who + " не больше " + atMost(rule.figure, PairsAtMost) + " в день";
        case CollegeKind::SubjectDaysApart:
            // A gap of one day means only that two lessons do not share a day, so it is worded
            // that way; a gap of 2 gives «не ближе чем через 2 дня».
            return rule.figure <= 1 ? "занятия " + subject + " у группы " + who + " не бывают в один день"
                                    : "занятия " + subject + " у группы " + who + " стоят не ближе чем через " +
                                          countOf(rule.figure, DaysAfter);
    }
    return {};
}

// The free pairs of each day: open in the week and not closed by a hard rule in `closed` (None: all).
std::array<int, Days> freeDays(const Problem& p, const std::vector<int>* closed, int who, int& closing) {
    // `closing` must come in as None and leaves as the lowest index among the rules that close a
    // pair the week opens. Closing a pair the week keeps shut takes nothing away and is not
    // blamed.
    std::array<int, Days> free{};
    for (int t = 0; t < Times; ++t) {
        if (!allowedTime(p.rules, t)) continue;
        const int by = closed ? (*closed)[who * Times + t] : None;
        if (by == None) {
            ++free[dayOf(t)];
        } else if (closing == None || by < closing) {
            closing = by;
        }
    }
    return free;
}

// The most pairs a week holds with at most `perDay` a day on at most `days` days.
std::uint64_t capacity(std::array<int, Days> free, int perDay, int days) {
    // Each day is cut to the daily limit and the fullest days are taken first: free pairs 4, 4, 0,
    // 2, 4, 3 with 3 a day on 2 days give 3 + 3 = 6. The array comes by value, so the caller keeps
    // its day order.
    for (int& f : free) f = std::min(f, perDay);
    std::sort(free.begin(), free.end(), std::greater<>());
    std::uint64_t sum = 0;
    for (int d = 0; d < days && d < Days; ++d) sum += static_cast<std::uint64_t>(free[d]);
    return sum;
}

}  // namespace

// The first test that holds gives the answer, so the order of the blocks decides which rule is
// named. Those that set `impossible` compare loads or lengths with the limits, without looking at
// where other lessons stand.
std::optional<Why> collegeWhy(const Problem& p, const Unit& u, const std::vector<std::uint64_t>& teacherPairs,
                              const std::vector<std::uint64_t>& atomPairs) {
    const CollegeOfWeek& c = p.college;
    if (!c.any) return std::nullopt;
    const std::string& subject = p.subjects[u.subject].name;
    const GroupOfWeek& group = p.groups[u.group];

    // What the rules of a teacher, then of the group, leave a week: fewer pairs than asked.
    for (const int teacher : {u.teacher, u.teacher2}) {
        if (teacher == None) continue;
        const std::string& name = p.teachers[teacher];
        int closing = None;
        const std::array<int, Days> free = freeDays(p, &c.teacherClosed, teacher, closing);
        // The load is the teacher's for the whole week, not this unit's. With Slots and Days as
        // limits, capacity is just the sum of the free pairs.
        const std::uint64_t load = teacherPairs[teacher], freeAWeek = capacity(free, Slots, Days);
        if (closing != None && load > freeAWeek)
            return Why{words(p, c.rules[closing], name, subject) + ": у него " + countOf(load, PairNoun) +
                           " в неделю, а свободных всего " + std::to_string(freeAWeek),
                       true, closing};
        const TeacherLimits& limits = c.teachers[teacher];
        if (limits.mostADayRule != None && limits.mostADay < u.length)
            return Why{words(p, c.rules[limits.mostADayRule], name, subject) + ", а занятие идёт " +
                           countOf(static_cast<std::uint64_t>(u.length), PairNoun) + " подряд",
                       true, limits.mostADayRule};
        if (limits.mostDaysRule != None && limits.mostDays < 1)
            return Why{words(p, c.rules[limits.mostDaysRule], name, subject), true, limits.mostDaysRule};
        const std::uint64_t most = capacity(free, limits.mostADay, limits.mostDays);
        if ((limits.mostADayRule != None || limits.mostDaysRule != None) && load > most) {
            // The rule on days is named when it is the only one or falls short by itself. With 5
            // free pairs on each day, 4 a day on 3 days hold 12: a load of 14 names the daily
            // limit, as 3 × 5 = 15 would be enough, while 16 names the days.
            const int rule = limits.mostADayRule == None || (limits.mostDaysRule != None && capacity(free, Slots, limits.mostDays) < load)
                                 ? limits.mostDaysRule
                                 : limits.mostADayRule;
            return Why{words(p, c.rules[rule], name, subject) + ": за неделю он может вести " + countOf(most, PairNoun) +
                           ", а у него " + countOf(load, PairNoun),
                       true, rule};
        }
    }
    int groupClosing = None;
    const std::array<int, Days> groupFree = freeDays(p, &c.groupClosed, u.group, groupClosing);
    if (group.mostADayRule != None && group.mostADay < u.length)
        return Why{words(p, c.rules[group.mostADayRule], group.name, subject) + ", а занятие идёт " +
                       countOf(static_cast<std::uint64_t>(u.length), PairNoun) + " подряд",
                   true, group.mostADayRule};
    // Atoms are checked one by one because the halves and parts of a group can be asked for
    // different numbers of pairs.
    for (const int a : u.atoms) {
        const std::uint64_t most = capacity(groupFree, group.mostADay, Days);
        // With neither a college limit nor a closure behind it, the shortage comes from the week's
        // own rules and is not blamed on the college.
        if (atomPairs[a] <= most || (group.mostADayRule == None && groupClosing == None)) continue;
        const int rule = group.mostADayRule == None || (groupClosing != None && capacity(groupFree, Slots, Days) < atomPairs[a])
                             ? groupClosing
                             : group.mostADayRule;
        return Why{words(p, c.rules[rule], group.name, subject) + ": за неделю помещается " + countOf(most, PairNoun) +
                       ", а студентам группы задано " + countOf(atomPairs[a], PairNoun),
                   true, rule};
    }

    // A subject's lessons of one student, at least its days apart, fit the week only so many times.
    if (u.daysApartRule != None) {
        // Counts lessons on the first day and every daysApart days after it: in a week of 6 days a
        // gap of 2 gives 5 / 2 + 1 = 3 (days 1, 3, 5), and a gap of 3 gives 2.
        const int most = (Days - 1) / u.daysApart + 1;
        const SubjectOfGroup& of = p.subjects[u.subject];
        for (const int a : u.atoms) {
            int lessons = 0;
            for (const auto* units : {&of.theory, &of.practice, &of.parts})
                for (const int other : *units) {
                    const auto& atoms = p.units[other].atoms;
                    // Only units this atom attends count, so the practice of half A and that of
                    // half B do not add up for one student.
                    lessons += std::find(atoms.begin(), atoms.end(), a) != atoms.end();
                }
            if (lessons > most)
                return Why{words(p, c.rules[u.daysApartRule], group.name, subject) + ": в неделе их помещается не больше " +
                               std::to_string(most) + ", а задано " + std::to_string(lessons),
                           true, u.daysApartRule};
        }
    }

    // Otherwise the first rule that narrows where it may stand, with the rest taken.
    int rule = None;
    std::string who, tail;
    // The lowest rule index wins whatever the order of the calls. An equal index keeps the name
    // and tail given first, so a rule that closes pairs of both teachers is told of the first one.
    const auto consider = [&](int index, const std::string& name, const char* rest) {
        if (index != None && (rule == None || index < rule)) rule = index, who = name, tail = rest;
    };
    for (const int teacher : {u.teacher, u.teacher2}) {
        if (teacher == None) continue;
        int closing = None;
        freeDays(p, &c.teacherClosed, teacher, closing);
        consider(closing, p.teachers[teacher], "; все его остальные пары заняты");
        consider(c.teachers[teacher].mostADayRule, p.teachers[teacher], "; в другие дни его пары заняты");
        consider(c.teachers[teacher].mostDaysRule, p.teachers[teacher], "; в его рабочие дни все пары заняты");
    }
    consider(groupClosing, group.name, "; все остальные пары группы заняты");
    consider(group.mostADayRule, group.name, "; в другие дни пары группы заняты");
    // `closing` starts afresh for each room, so that a rule is told with the name of a room it
    // closes.
    for (const int room : u.rooms) {
        int closing = None;
        freeDays(p, &c.roomClosed, room, closing);
        consider(closing, p.rooms[room], "; остальные пары в аудиториях преподавателя заняты");
    }
    consider(u.daysApartRule, group.name, "; в другие дни места для них не нашлось");
    if (rule == None) return std::nullopt;
    // `impossible` stays false, since no shortage was proved above: the rule only narrows the
    // choice.
    return Why{words(p, c.rules[rule], who, subject) + tail, false, rule};
}

}  // namespace schedule::repair
