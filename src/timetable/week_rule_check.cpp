/*
 * Turns a saved week's rows into lessons as the college rules see them and reports which rules
 * those lessons break. Rows are first joined into runs, and runs are cut into lessons of the load
 * row's length; the same runs also show where the number of pairs does not fit that length.
 * Breaches of hard rules are listed singly, while weighted ones are summed per rule. For an edit,
 * the weeks before and after go through the same conversion and their hard breaches are compared,
 * so that old breaches do not block it. Nothing here reads or writes the database: rows, names and
 * rules all come from the caller.
 */
#include "timetable/week_rule_check.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "schedule/rules/college_words.hpp"
#include "schedule/russian_numbers.hpp"

namespace timetable {
namespace {

using schedule::rules::Breach;
using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::PlacedLesson;

constexpr schedule::NounForms PairsAfterBy{"паре", "пары", "пар"};  // «по 2 пары», «по 1 паре»

// A run: rows of one group, part and subject on one day, one after another, with one teacher and one room.
struct Run {
    // Points into the caller's rows, as `load` does into the caller's long loads, so a run must
    // not outlive either.
    const records::Weeklesson* first = nullptr;
    std::uint64_t pairs = 0;
    const LongLoad* load = nullptr;  // none: a row of one pair
};

// Takes the first load that matches. Loads of length 1 or 0 are passed over, so a run with a load
// has a length above 1, and dividing by it or stepping by it is sound.
const LongLoad* longLoadOf(const records::Weeklesson& row, const std::vector<LongLoad>& longLoad) {
    for (const LongLoad& load : longLoad)
        if (load.group == row.IDGroup && load.subject == row.IDSubject && load.part == row.Subgroup && load.length > 1)
            return &load;
    return nullptr;
}

// The rows of long load rows in runs, the others one run each, in the order of the rows given.
std::vector<Run> runsOf(const std::vector<records::Weeklesson>& rows, const std::vector<LongLoad>& longLoad) {
    // Sorts pointers, leaving the caller's rows as they are. Day and slot come last in the key, so
    // rows that may continue one another become neighbours; the runs are returned in this sorted
    // order.
    std::vector<const records::Weeklesson*> sorted;
    for (const records::Weeklesson& row : rows) sorted.push_back(&row);
    std::stable_sort(sorted.begin(), sorted.end(), [](const records::Weeklesson* a, const records::Weeklesson* b) {
        return std::tie(a->IDGroup, a->Subgroup, a->IDSubject, a->Day, a->Slot) <
               std::tie(b->IDGroup, b->Subgroup, b->IDSubject, b->Day, b->Slot);
    });
    std::vector<Run> runs;
    for (const records::Weeklesson* row : sorted) {
        const LongLoad* load = longLoadOf(*row, longLoad);
        // The same load means the same group, subject and part, so these need no comparison of
        // their own. Rows without a load are never joined.
        if (load && !runs.empty() && runs.back().load == load) {
            const Run& last = runs.back();
            // The next row must be at the slot right after the run: a run from slot 2 with 2 pairs
            // goes on only at slot 4. A gap, a repeated slot, or another day, teacher or room
            // starts a new run.
            if (last.first->Day == row->Day && last.first->Slot + last.pairs == row->Slot &&
                last.first->IDTeacher == row->IDTeacher && last.first->IDClassroom == row->IDClassroom) {
                ++runs.back().pairs;
                continue;
            }
        }
        runs.push_back({row, 1, load});
    }
    return runs;
}

// Slot and length are passed in because a lesson cut from a run may begin later than the row it
// takes its names from. An ID of 0 means none: the teachers or the room then stay empty.
PlacedLesson placed(const records::Weeklesson& row, const WeekNames& names, std::uint64_t slot, std::uint64_t pairs) {
    PlacedLesson lesson;
    lesson.day = static_cast<int>(row.Day);
    lesson.slot = static_cast<int>(slot);
    lesson.length = static_cast<int>(pairs);
    lesson.group = nameOf(names.groups, row.IDGroup);
    lesson.part = row.Subgroup;
    lesson.subject = nameOf(names.subjects, row.IDSubject);
    if (row.IDTeacher != 0) lesson.teachers.push_back(nameOf(names.teachers, row.IDTeacher));
    if (row.IDClassroom != 0) lesson.room = nameOf(names.rooms, row.IDClassroom);
    return lesson;
}

std::string wholeOrPart(const records::Weeklesson& row, const WeekNames& names) {
    return "группа " + nameOf(names.groups, row.IDGroup) + (row.Subgroup.empty() ? "" : " (" + row.Subgroup + ")");
}

int dayOf(const records::Weeklesson& row) { return static_cast<int>(row.Day); }

}  // namespace

std::vector<PlacedLesson> placedLessons(const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                                        const std::vector<LongLoad>& longLoad) {
    std::vector<PlacedLesson> lessons;
    for (const Run& run : runsOf(rows, longLoad)) {
        // A run without a load has one pair, so length 1 gives exactly one lesson.
        const std::uint64_t length = run.load ? run.load->length : 1;
        // A run of 5 pairs from slot 0 with length 2 gives lessons at slots 0, 2 and 4, of 2, 2
        // and 1 pairs.
        for (std::uint64_t from = 0; from < run.pairs; from += length)
            lessons.push_back(placed(*run.first, names, run.first->Slot + from, std::min(length, run.pairs - from)));
    }
    return lessons;
}

std::vector<HardBreach> lengthBreaches(const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                                       const std::vector<LongLoad>& longLoad) {
    std::vector<HardBreach> found;
    for (const Run& run : runsOf(rows, longLoad)) {
        // With length 2 a run of 4 pairs passes as two lessons, and a run of 3 is a breach.
        if (!run.load || run.pairs % run.load->length == 0) continue;
        const records::Weeklesson& row = *run.first;
        const std::string rule = wholeOrPart(row, names) + ": занятия \"" + nameOf(names.subjects, row.IDSubject) +
                                 "\" — по " + schedule::countOf(run.load->length, PairsAfterBy) +
                                 " подряд в одной аудитории";
        const std::string where = schedule::rules::words::pairAt(dayOf(row), static_cast<int>(row.Slot));
        // The ID is that of the load row, not of a college rule. Slots count from 0, so the text
        // adds 1.
        found.push_back({rule, "pairs-length", run.load->id, nameOf(names.groups, row.IDGroup), where,
                         rule + ", а " + schedule::rules::words::onDay(dayOf(row)) + " с " + std::to_string(row.Slot + 1) +
                             " пары — " + schedule::countOf(run.pairs, schedule::PairNoun) + " подряд"});
    }
    return found;
}

std::vector<HardBreach> closedSlotBreaches(const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                                           const schedule::rules::RuleSet& dayRules) {
    std::vector<const records::Weeklesson*> closed;
    // Collected as pointers and sorted by day and slot, so the breaches read in the order of the
    // week; rows at the same pair keep the order they were given in.
    for (const records::Weeklesson& row : rows)
        if (!dayRules.open(dayOf(row), row.Slot)) closed.push_back(&row);
    std::stable_sort(closed.begin(), closed.end(), [](const records::Weeklesson* a, const records::Weeklesson* b) {
        return std::tie(a->Day, a->Slot) < std::tie(b->Day, b->Slot);
    });
    std::vector<HardBreach> found;
    for (const records::Weeklesson* row : closed) {
        const int day = dayOf(*row);
        const std::string pair = std::to_string(row->Slot + 1) + " пара";
        // ID 0, since this rule comes from the day settings and not from a stored college rule.
        found.push_back({"занятия только в пары, открытые в настройках колледжа", "open-slots", 0,
                         nameOf(names.groups, row->IDGroup), schedule::rules::words::pairAt(day, static_cast<int>(row->Slot)),
                         schedule::rules::words::onDay(day) + " " + pair + " закрыта, а у группы " +
                             nameOf(names.groups, row->IDGroup) + " занятие \"" + nameOf(names.subjects, row->IDSubject) + "\""});
    }
    return found;
}

RuleCheck checkLessons(const std::vector<CollegeRule>& rules, const std::vector<schedule::rules::GroupDivisions>& divisions,
                       const std::vector<PlacedLesson>& lessons) {
    RuleCheck check;
    // Keyed by the rule's index, so the weighted rules come out in the order of `rules`, and one
    // that was not broken has no entry.
    std::map<std::size_t, std::uint64_t> softCounts;
    for (const Breach& breach : schedule::rules::breaches(rules, divisions, lessons)) {
        const CollegeRule& rule = rules[breach.rule];
        if (rule.hard())
            check.hard.push_back({ruleText(rule), std::string(kindName(rule.kind)), rule.id, breach.who, breach.where,
                                  breach.text});
        else
            softCounts[breach.rule] += breach.count;
    }
    for (const auto& [at, count] : softCounts) {
        const CollegeRule& rule = rules[at];
        check.soft.push_back({ruleText(rule), std::string(kindName(rule.kind)), rule.id, rule.weight, count});
    }
    return check;
}

RuleCheck checkRules(const std::vector<CollegeRule>& rules, const std::vector<schedule::rules::GroupDivisions>& divisions,
                     const std::vector<records::Weeklesson>& rows, const WeekNames& names,
                     const std::vector<LongLoad>& longLoad) {
    RuleCheck check = checkLessons(rules, divisions, placedLessons(rows, names, longLoad));
    // Needed besides the rules: placedLessons turns the remainder of a run into a shorter lesson,
    // and only this check reports it. Closed slots are not covered here; closedSlotBreaches has to
    // be called for them.
    for (HardBreach& breach : lengthBreaches(rows, names, longLoad)) check.hard.push_back(std::move(breach));
    return check;
}

std::vector<CollegeRule> withDailyLimit(std::vector<CollegeRule> rules, std::uint64_t mostADay) {
    // Only a limit without a group counts as the college's own. A limit for one group does not
    // stop the general one from being added, and both then stand in the list.
    const bool own = std::any_of(rules.begin(), rules.end(), [](const CollegeRule& rule) {
        return rule.kind == CollegeKind::GroupMaxPerDay && rule.group.empty();
    });
    if (own) return rules;
    CollegeRule limit;
    limit.kind = CollegeKind::GroupMaxPerDay;
    limit.figure = mostADay;
    rules.push_back(std::move(limit));
    return rules;
}

std::optional<std::string> newHardBreach(const std::vector<CollegeRule>& rules,
                                         const std::vector<schedule::rules::GroupDivisions>& divisions,
                                         const std::vector<records::Weeklesson>& before,
                                         const std::vector<records::Weeklesson>& after, const WeekNames& names,
                                         const std::vector<LongLoad>& longLoad) {
    // The breaches below index into this filtered list, not into `rules`, so both calls must be
    // given `hard`.
    std::vector<CollegeRule> hard;
    for (const CollegeRule& rule : rules)
        if (rule.hard()) hard.push_back(rule);
    if (hard.empty()) return std::nullopt;
    using Key = std::tuple<std::size_t, std::string, std::string>;
    // A breach is recognised by rule, whom and where. The same rule broken at another place is
    // therefore new, even if the edit removed the old breach.
    std::map<Key, std::uint64_t> already;
    for (const Breach& breach : schedule::rules::breaches(hard, divisions, placedLessons(before, names, longLoad)))
        already[{breach.rule, breach.who, breach.where}] += breach.count;
    const std::vector<Breach> now = schedule::rules::breaches(hard, divisions, placedLessons(after, names, longLoad));
    // Summed before comparing, since one key may appear in several breaches: three of count 1
    // against 2 before make 3 > 2, though none of them exceeds 2 alone.
    std::map<Key, std::uint64_t> counted;
    for (const Breach& breach : now) counted[{breach.rule, breach.who, breach.where}] += breach.count;
    for (const Breach& breach : now) {
        const Key key{breach.rule, breach.who, breach.where};
        // A key missing from `already` reads as 0, so a breach the week did not have is refused,
        // while one that stayed equal or shrank, such as 2 to 1, passes.
        if (counted[key] > already[key]) return breach.text;
    }
    return std::nullopt;
}

}  // namespace timetable
