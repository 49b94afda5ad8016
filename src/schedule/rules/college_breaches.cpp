// The one evaluator of a finished week against the college rules (college_rules.hpp): what the
// saved week's check, the hand edits and the tests of the generation hold a week to.

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <tuple>

#include "schedule/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/college_words.hpp"
#include "schedule/rules/week_rules.hpp"
#include "schedule/russian_numbers.hpp"

namespace schedule::rules {
namespace {

// The three forms are those Russian picks by number: 1 день, 2 дня, 5 дней. countOf takes them
// with the total of a weekly rule.
constexpr NounForms DayNoun{"день", "дня", "дней"};
constexpr NounForms WindowNoun{"окно", "окна", "окон"};

// The pairs taken on each day, bit s for slot s; index 0 unused (days count from 1).
using WeekMask = std::array<std::uint32_t, LastDay + 1>;

// Every write into a WeekMask passes this check and the next one first, since the day indexes the
// array and the slot becomes a shift. Day 0 fails, so index 0 stays empty.
bool validDay(int day) { return day >= FirstDay && day <= LastDay; }
bool validSlot(int slot) { return slot >= 0 && slot < static_cast<int>(SlotsPerDay); }

// Adds a lesson to a week by setting one bit per pair it lasts: slot 2 with length 2 sets bits 2
// and 3. A length below 1 counts as one pair, a lesson on an invalid day adds nothing, and pairs
// running past the last slot are dropped. Because bits are or-ed in, two lessons in one slot count
// as one pair.
void take(WeekMask& week, const PlacedLesson& lesson) {
    if (!validDay(lesson.day)) return;
    for (int k = 0; k < std::max(lesson.length, 1); ++k)
        if (validSlot(lesson.slot + k)) week[static_cast<std::size_t>(lesson.day)] |= 1u << (lesson.slot + k);
}

// The day is used as an index unchecked, so callers pass only days from FirstDay to LastDay.
int pairsOn(const WeekMask& week, int day) { return std::popcount(week[static_cast<std::size_t>(day)]); }

// Windows are the free slots between the first and the last taken one. With slots 1, 2 and 4 taken
// the mask is 10110 in binary: the span is 32 - 27 - 1 = 4, three bits are set, so there is one
// window.
int windowsOn(const WeekMask& week, int day) {
    const std::uint32_t mask = week[static_cast<std::size_t>(day)];
    // On an empty mask both zero counts are 32 and the span would come out as -32, so a free day
    // has to leave here.
    if (mask == 0) return 0;
    const int span = 32 - std::countl_zero(mask) - std::countr_zero(mask);
    return span - std::popcount(mask);
}

// Puts the rule's closed slots in the same form as a week, so that one bitwise test per slot
// compares them. Repeated slots merge, and those out of range are left out.
WeekMask ruleMask(const CollegeRule& rule) {
    WeekMask mask{};
    for (const DaySlot& s : rule.slots)
        if (validDay(s.day) && validSlot(s.slot)) mask[static_cast<std::size_t>(s.day)] |= 1u << s.slot;
    return mask;
}

// A group's students as atoms: one choice in each of its divisions that the week's lessons use
// (the halves among them). A lesson of a part holds the atoms of that choice; of the whole group,
// or of a part no division declares, every atom. A pair counts for each atom it holds.
class GroupAtoms {
public:
    // Divisions may be null for a group that declares none; the halves are then the only
    // candidate. The lessons are read only here, and the object keeps no pointer to them.
    GroupAtoms(const GroupDivisions* divisions, const std::vector<const PlacedLesson*>& lessons) {
        std::vector<std::vector<std::string>> declared;
        declared.push_back({"A", "B"});
        if (divisions) declared.insert(declared.end(), divisions->divisions.begin(), divisions->divisions.end());
        for (const auto& parts : declared) {
            const bool used = std::any_of(lessons.begin(), lessons.end(), [&](const PlacedLesson* l) {
                return std::find(parts.begin(), parts.end(), l->part) != parts.end();
            });
            // A division no lesson uses would only multiply atoms with identical weeks, so leaving
            // it out keeps their number down without changing the maximum.
            if (used && !parts.empty()) dimensions_.push_back(parts);
        }
        // Starts at 1 so that a group with no divided lessons still has one atom, which holds
        // every lesson. With the halves and a division of three parts in use there are 2 * 3 = 6.
        std::size_t atoms = 1;
        for (const auto& parts : dimensions_) atoms *= parts.size();
        days_.assign(atoms, WeekMask{});
        for (const PlacedLesson* lesson : lessons) {
            // The lesson's mask is built once and then or-ed into each atom that attends it.
            WeekMask one{};
            take(one, *lesson);
            for (std::size_t atom = 0; atom < atoms; ++atom)
                if (holds(*lesson, atom))
                    for (std::size_t d = 0; d < one.size(); ++d) days_[atom][d] |= one[d];
        }
    }
    // The most pairs any of its atoms sits on the day.
    int mostOn(int day) const {
        int most = 0;
        for (const WeekMask& atom : days_) most = std::max(most, pairsOn(atom, day));
        return most;
    }

private:
    // Reads the atom's number as mixed-radix digits, one per dimension, the first dimension being
    // the lowest digit. With halves and a three-part division, atom 5 gives 5 % 2 = 1, half B,
    // then 5 / 2 = 2, the third part. A lesson is refused only where its part belongs to a
    // dimension and the atom chose another part there.
    bool holds(const PlacedLesson& lesson, std::size_t atom) const {
        for (const auto& parts : dimensions_) {
            const std::size_t choice = atom % parts.size();
            // The digit must be removed even when this dimension does not contain the lesson's
            // part, or the following dimensions would read the wrong choice.
            atom /= parts.size();
            const auto at = std::find(parts.begin(), parts.end(), lesson.part);
            if (at != parts.end() && static_cast<std::size_t>(at - parts.begin()) != choice) return false;
        }
        return true;
    }
    std::vector<std::vector<std::string>> dimensions_;
    std::vector<WeekMask> days_;
};

// The week read once: each teacher's, room's and group's pairs, and each group's lessons.
struct WeekIndex {
    std::map<std::string, WeekMask> teachers, rooms, groups;
    // The pointers lead into the week given to the constructor, which therefore has to outlive the
    // index.
    std::map<std::string, std::vector<const PlacedLesson*>> lessonsOf;

    explicit WeekIndex(const std::vector<PlacedLesson>& week) {
        for (const PlacedLesson& lesson : week) {
            for (const std::string& teacher : lesson.teachers)
                if (!teacher.empty()) take(teachers[teacher], lesson);
            if (!lesson.room.empty()) take(rooms[lesson.room], lesson);
            // This and the next line give groups and lessonsOf the same keys, even for a lesson on
            // an invalid day, so a name found in one can be looked up in the other with at().
            take(groups[lesson.group], lesson);
            lessonsOf[lesson.group].push_back(&lesson);
        }
    }
};

// The names a rule concerns: the one it names, or every one the week has when it names none.
std::vector<std::string> concerned(const std::map<std::string, WeekMask>& present, const std::string& named) {
    std::vector<std::string> names;
    if (!named.empty()) {
        if (present.count(named)) names.push_back(named);
        return names;
    }
    for (const auto& entry : present) names.push_back(entry.first);
    return names;
}

const std::string& whomOf(const CollegeRule& rule) {
    switch (rule.kind) {
        case CollegeKind::RoomUnavailable: return rule.room;
        case CollegeKind::GroupUnavailable:
        case CollegeKind::GroupMaxPerDay:
        case CollegeKind::SubjectDaysApart: return rule.group;
        default: return rule.teacher;
    }
}

// A breach together with its sort key; breaches() drops the key once the rule's findings are in
// order.
struct Found {
    Breach breach;
    int day = 0, slot = 0;  // for the order; 0 for what concerns the whole week
};

// Indexes the week once and then judges any number of rules against it. It keeps pointers to both
// the divisions and the lessons, so the two vectors must stay alive and unchanged while it is
// used.
class Evaluator {
public:
    Evaluator(const std::vector<GroupDivisions>& divisions, const std::vector<PlacedLesson>& week) : index_(week) {
        // With emplace, the first entry wins if a group appears twice.
        for (const GroupDivisions& group : divisions) divisions_.emplace(group.group, &group);
    }

    // Sets the rule's position and the output list that add() relies on, so the private checks can
    // run only from here.
    void evaluate(std::size_t at, const CollegeRule& rule, std::vector<Found>& found) {
        rule_ = at;
        found_ = &found;
        switch (rule.kind) {
            case CollegeKind::TeacherUnavailable: return unavailable(rule, index_.teachers);
            case CollegeKind::GroupUnavailable: return unavailable(rule, index_.groups);
            case CollegeKind::RoomUnavailable: return unavailable(rule, index_.rooms);
            case CollegeKind::TeacherMaxPerDay:
            case CollegeKind::TeacherMinPerDay: return teacherDays(rule);
            case CollegeKind::TeacherMaxDays:
            case CollegeKind::TeacherMaxWindows: return teacherWeek(rule);
            case CollegeKind::GroupMaxPerDay: return groupDays(rule);
            case CollegeKind::SubjectDaysApart: return daysApart(rule);
        }
    }

private:
    void add(std::string who, std::string where, std::uint64_t count, std::string text, int day, int slot) {
        found_->push_back({Breach{rule_, std::move(who), std::move(where), count, std::move(text)}, day, slot});
    }

    // «Петров П.П. не работает по понедельникам: понедельник, 1 пара», one breach per pair taken.
    void unavailable(const CollegeRule& rule, const std::map<std::string, WeekMask>& taken) {
        // A breach needs the slot's bit in both masks: taken by the name and closed by the rule.
        const WeekMask closed = ruleMask(rule);
        for (const std::string& name : concerned(taken, whomOf(rule))) {
            const WeekMask& week = taken.at(name);
            const std::string subject = words::whom(rule.kind, name) + " " + std::string(words::notFree(rule.kind)) + " ";
            for (int day = FirstDay; day <= LastDay; ++day)
                for (int slot = 0; slot < static_cast<int>(SlotsPerDay); ++slot) {
                    const std::uint32_t bit = 1u << slot;
                    if (!(week[static_cast<std::size_t>(day)] & bit) || !(closed[static_cast<std::size_t>(day)] & bit))
                        continue;
                    const std::string where = words::pairAt(day, slot);
                    // Where the rule covers the whole day the text speaks of that weekday in
                    // general and then names the pair; otherwise it names just the pair. Slots
                    // count from 0 but pairs are shown from 1, so slot 2 reads as pair 3.
                    const std::string text = words::wholeDay(rule, day)
                                                 ? subject + words::everyDay(day) + ": " + where
                                                 : subject + words::onDay(day) + ", " + std::to_string(slot + 1) + " пара";
                    add(name, where, 1, text, day, slot);
                }
        }
    }

    // «Петров П.П.: не больше 4 пар в день, а в понедельник 5 пар».
    void teacherDays(const CollegeRule& rule) {
        const auto most = static_cast<int>(rule.figure);
        const bool atMost = rule.kind == CollegeKind::TeacherMaxPerDay;
        for (const std::string& name : concerned(index_.teachers, rule.teacher)) {
            const WeekMask& week = index_.teachers.at(name);
            for (int day = FirstDay; day <= LastDay; ++day) {
                const int pairs = pairsOn(week, day);
                // The figure is a ceiling or a floor depending on the kind. A ceiling of 4 with 5
                // pairs gives 1 beyond; a floor of 3 with 1 pair gives 2. A day without pairs
                // never breaks the floor, so days off are allowed. Signed arithmetic lets a kept
                // rule come out as zero or negative.
                const int beyond = atMost ? pairs - most : (pairs == 0 ? 0 : most - pairs);
                if (beyond <= 0) continue;
                add(name, std::string(words::dayName(day)), static_cast<std::uint64_t>(beyond),
                    words::whom(rule.kind, name) + ": " + words::asks(rule, "") + ", а " + words::onDay(day) + " " +
                        countOf(static_cast<std::uint64_t>(pairs), PairNoun),
                    day, 0);
            }
        }
    }

    // «Петров П.П.: не больше 3 дней в неделю, а за неделю 4 дня».
    void teacherWeek(const CollegeRule& rule) {
        const bool days = rule.kind == CollegeKind::TeacherMaxDays;
        for (const std::string& name : concerned(index_.teachers, rule.teacher)) {
            const WeekMask& week = index_.teachers.at(name);
            std::uint64_t total = 0;
            for (int day = FirstDay; day <= LastDay; ++day)
                total += days ? (pairsOn(week, day) > 0 ? 1u : 0u) : static_cast<std::uint64_t>(windowsOn(week, day));
            // Leaving here when the limit is kept also ensures the unsigned subtraction below
            // cannot wrap.
            if (total <= rule.figure) continue;
            add(name, "", total - rule.figure,
                words::whom(rule.kind, name) + ": " + words::asks(rule, "") + ", а за неделю " +
                    countOf(total, days ? DayNoun : WindowNoun),
                0, 0);
        }
    }

    // «группа ИС-21: не больше 3 пар в день, а в понедельник 4 пары», by its fullest part that day.
    void groupDays(const CollegeRule& rule) {
        for (const std::string& name : concerned(index_.groups, rule.group)) {
            // The group's own mask would add up lessons that different students attend. If the
            // whole group has slots 0 and 1, half A slot 2 and half B slot 3, that mask holds 4
            // pairs while each student sits 3, so a limit of 3 is kept.
            const GroupAtoms atoms(divisionsOf(name), index_.lessonsOf.at(name));
            for (int day = FirstDay; day <= LastDay; ++day) {
                const int pairs = atoms.mostOn(day);
                if (pairs <= static_cast<int>(rule.figure)) continue;
                add(name, std::string(words::dayName(day)), static_cast<std::uint64_t>(pairs) - rule.figure,
                    words::whom(rule.kind, name) + ": " + words::asks(rule, "") + ", а " + words::onDay(day) + " " +
                        countOf(static_cast<std::uint64_t>(pairs), PairNoun),
                    day, 0);
            }
        }
    }

    // Two lessons of one subject whose parts share students, on days closer than the rule allows:
    // one breach per pair of days, counting the pairs of lessons.
    void daysApart(const CollegeRule& rule) {
        for (const std::string& name : concerned(index_.groups, rule.group)) {
            // Stands in for a group without declared divisions, because shareStudents takes a
            // reference; only the halves are then told apart.
            const GroupDivisions none{name, {}};
            const GroupDivisions* divisions = divisionsOf(name);
            // When the rule names no subject, each subject is compared only with itself.
            std::map<std::string, std::vector<const PlacedLesson*>> bySubject;
            for (const PlacedLesson* lesson : index_.lessonsOf.at(name))
                if (validDay(lesson->day) && (rule.subject.empty() || lesson->subject == rule.subject))
                    bySubject[lesson->subject].push_back(lesson);
            for (const auto& [subject, lessons] : bySubject) {
                std::map<std::pair<int, int>, std::uint64_t> close;  // the two days → pairs of lessons
                for (std::size_t i = 0; i < lessons.size(); ++i)
                    for (std::size_t j = i + 1; j < lessons.size(); ++j) {
                        const int a = std::min(lessons[i]->day, lessons[j]->day);
                        const int b = std::max(lessons[i]->day, lessons[j]->day);
                        // The figure is the smallest allowed difference of days. A figure of 1
                        // forbids only two lessons on the same day (0 < 1); a figure of 2 also
                        // forbids neighbouring days.
                        if (static_cast<std::uint64_t>(b - a) >= rule.figure) continue;
                        if (!shareStudents(divisions ? *divisions : none, lessons[i]->part, lessons[j]->part)) continue;
                        ++close[{a, b}];
                    }
                for (const auto& [days, pairs] : close) {
                    const auto [a, b] = days;
                    // The text speaks of lessons while the breach counts pairs of lessons: two on
                    // one day read as 2 but count 1, and three that all share students count 3.
                    std::size_t onDay = 0;
                    for (const PlacedLesson* lesson : lessons) onDay += lesson->day == a ? 1 : 0;
                    const std::string where =
                        a == b ? std::string(words::dayName(a))
                               : std::string(words::dayName(a)) + " и " + std::string(words::dayName(b));
                    const std::string happened = a == b ? words::onDay(a) + " их " + countOf(onDay, LessonNoun)
                                                        : "они " + words::onDay(a) + " и " + words::onDay(b);
                    // The second day travels in the slot field, so breaches sort by the earlier
                    // day and then by the later one.
                    add(name, where, pairs,
                        words::whom(rule.kind, name) + ": " + words::asks(rule, subject) + ", а " + happened, a, b);
                }
            }
        }
    }

    const GroupDivisions* divisionsOf(const std::string& group) const {
        const auto found = divisions_.find(group);
        return found == divisions_.end() ? nullptr : found->second;
    }

    WeekIndex index_;
    std::map<std::string, const GroupDivisions*> divisions_;
    std::size_t rule_ = 0;
    std::vector<Found>* found_ = nullptr;
};

}  // namespace

// Returns the breaches in the order of the rules, and within a rule by day and slot. The sort is
// stable, so ties, including all breaches that concern the whole week, keep the order in which
// they were found, with names in map order.
std::vector<Breach> breaches(const std::vector<CollegeRule>& rules, const std::vector<GroupDivisions>& divisions,
                             const std::vector<PlacedLesson>& week) {
    std::vector<Breach> all;
    // Without rules the week need not be indexed at all.
    if (rules.empty()) return all;
    Evaluator evaluator(divisions, week);
    for (std::size_t at = 0; at < rules.size(); ++at) {
        // A fresh list per rule keeps the sort from mixing the findings of different rules.
        std::vector<Found> found;
        evaluator.evaluate(at, rules[at], found);
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& x, const Found& y) { return std::tie(x.day, x.slot) < std::tie(y.day, y.slot); });
        for (Found& f : found) all.push_back(std::move(f.breach));
    }
    return all;
}

}  // namespace schedule::rules
