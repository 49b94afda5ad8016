// The repair search under the college's own rules: each hard kind kept on a small college where
// it bites (the week found without the rule breaks it), a group's brigades clashing with its halves
// and not with each other, a lesson of two pairs kept in one room, and a rule that makes a complete
// week impossible named as the reason. The weeks are judged from the rules' wording by the check
// below, not by the search's own state.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "schedule/repair/search.hpp"

namespace {

using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::DaySlot;
using schedule::rules::GroupDivisions;
using schedule::rules::PlacedLesson;

// Whether two parts of a group share students: the whole group all, a part itself, two parts of
// one division (the halves A/B are one) never, parts of different divisions always.
bool share(const std::vector<GroupDivisions>& divisions, const std::string& group, const std::string& a, const std::string& b) {
    // An empty part is the whole group, which overlaps everything; this leaves only two different,
    // named parts for the division lookup.
    if (a.empty() || b.empty() || a == b) return true;
    // Numbers the division a part belongs to: 0 for the halves, then the group's listed divisions
    // from 1. With Б1, Б2 and Б3 in the first list, Б1 and Б2 both give 1 and share nobody, while
    // A gives 0 and so shares students with Б1.
    const auto divisionOf = [&](const std::string& part) -> int {
        if (part == "A" || part == "B") return 0;
        for (const GroupDivisions& g : divisions)
            if (g.group == group)
                for (std::size_t d = 0; d < g.divisions.size(); ++d)
                    if (std::find(g.divisions[d].begin(), g.divisions[d].end(), part) != g.divisions[d].end())
                        return static_cast<int>(d) + 1;
        // A part found in no division gets -1, so it counts as sharing students with any part that
        // has a division.
        return -1;
    };
    return divisionOf(a) != divisionOf(b);
}

// Every pair a lesson takes, as (day, slot).
std::vector<std::pair<int, int>> pairsOf(const PlacedLesson& l) {
    // A lesson at slot 3 of length 2 gives slots 3 and 4, so the checks below see the second pair
    // of a long lesson as well as its first.
    std::vector<std::pair<int, int>> out;
    for (int s = l.slot; s < l.slot + l.length; ++s) out.emplace_back(l.day, s);
    return out;
}

// What a week breaks: clashes of a teacher, a room or students sharing a slot, then each hard rule
// by its wording. Each entry names the rule's index (or "clash").
std::vector<std::string> broken(const std::vector<CollegeRule>& rules, const std::vector<GroupDivisions>& divisions,
                                const std::vector<PlacedLesson>& week) {
    std::vector<std::string> out;
    // Counts of lessons keyed by name, day and slot. The second lesson to land on a key reports a
    // clash and so does each one after it, so three at once give two entries.
    std::map<std::tuple<std::string, int, int>, int> teacherAt, roomAt;
    for (const PlacedLesson& l : week)
        for (const auto& [day, slot] : pairsOf(l)) {
            for (const std::string& t : l.teachers)
                if (++teacherAt[{t, day, slot}] > 1) out.push_back("clash: " + t);
            // A lesson without a room takes none, so such lessons must not be counted against each
            // other under the empty name.
            if (!l.room.empty() && ++roomAt[{l.room, day, slot}] > 1) out.push_back("clash: " + l.room);
        }
    // Students are compared lesson against lesson, not by a counter as above, because whether two
    // lessons collide depends on both parts. Starting j after i meets each couple once and never a
    // lesson with itself.
    for (std::size_t i = 0; i < week.size(); ++i)
        for (std::size_t j = i + 1; j < week.size(); ++j) {
            const PlacedLesson &a = week[i], &b = week[j];
            if (a.group != b.group || a.day != b.day || !share(divisions, a.group, a.part, b.part)) continue;
            // Two half-open ranges overlap when each starts before the other ends. Slot 1 with
            // length 2 covers [1, 3): it meets a lesson at slot 2, but not one at slot 3, since 3
            // < 3 fails.
            if (a.slot < b.slot + b.length && b.slot < a.slot + a.length) out.push_back("clash: " + a.group + " " + a.part + "/" + b.part);
        }
    const auto teaches = [](const PlacedLesson& l, const std::string& t) {
        return std::find(l.teachers.begin(), l.teachers.end(), t) != l.teachers.end();
    };
    // Gathered from the week itself, so that a rule naming no teacher can be held against everyone
    // who teaches in it.
    std::set<std::string> teachers;
    for (const PlacedLesson& l : week) teachers.insert(l.teachers.begin(), l.teachers.end());
    for (std::size_t r = 0; r < rules.size(); ++r) {
        const CollegeRule& rule = rules[r];
        const std::string name = "rule " + std::to_string(r);
        const auto closed = [&](int day, int slot) {
            return std::find(rule.slots.begin(), rule.slots.end(), DaySlot{day, slot}) != rule.slots.end();
        };
        // Each teacher's pairs by day, as slot masks.
        const auto daysOf = [&](const std::string& t) {
            // Indexed by the lesson's own day number, which must lie in 0 to 6. Bit s of an entry
            // stands for slot s, and OR-ing means that two entries of one teacher in the same slot
            // count as one pair.
            std::array<unsigned, 7> days{};
            for (const PlacedLesson& l : week)
                if (teaches(l, t))
                    for (const auto& [day, slot] : pairsOf(l)) days[day] |= 1u << slot;
            return days;
        };
        // The rule's weight is not looked at: whatever is passed in is judged as if it were hard,
        // which lets the test of weighted rules use the same check.
        switch (rule.kind) {
            case CollegeKind::TeacherUnavailable:
            case CollegeKind::GroupUnavailable:
            case CollegeKind::RoomUnavailable:
                for (const PlacedLesson& l : week) {
                    // The kind picks which field of the rule is compared. A group's closed slots
                    // concern the lessons of all its parts, since only the group name is matched.
                    const bool concerns = rule.kind == CollegeKind::TeacherUnavailable ? teaches(l, rule.teacher)
                                          : rule.kind == CollegeKind::GroupUnavailable ? l.group == rule.group
                                                                                       : l.room == rule.room;
                    // Each closed pair gives its own entry, so a lesson of two pairs is caught
                    // even when only its second one is closed.
                    for (const auto& [day, slot] : pairsOf(l))
                        if (concerns && closed(day, slot)) out.push_back(name + ": " + l.subject);
                }
                break;
            case CollegeKind::TeacherMaxPerDay:
            case CollegeKind::TeacherMinPerDay:
            case CollegeKind::TeacherMaxDays:
            case CollegeKind::TeacherMaxWindows:
                for (const std::string& t : teachers) {
                    // A rule with an empty teacher applies to each teacher in turn, never to their
                    // sum.
                    if (!rule.teacher.empty() && t != rule.teacher) continue;
                    std::uint64_t days = 0, windows = 0;
                    for (const unsigned mask : daysOf(t)) {
                        const auto pairs = static_cast<std::uint64_t>(std::popcount(mask));
                        // A day without lessons is no teaching day: it must not count towards the
                        // days or fall short of a daily minimum. The span below also needs a
                        // nonzero mask, as both zero counts are 32 for an empty one.
                        if (pairs == 0) continue;
                        ++days;
                        // Windows are the span from first to last pair less the pairs taught.
                        // Slots 0, 1 and 4 make the mask 10011: 32 - 27 - 0 gives a span of 5,
                        // less 3 pairs leaves 2 windows.
                        windows += static_cast<std::uint64_t>(32 - std::countl_zero(mask) - std::countr_zero(mask)) - pairs;
                        // The two daily limits are judged inside the loop, one entry per offending
                        // day; the limits on days and windows wait for the week's totals after it.
                        if (rule.kind == CollegeKind::TeacherMaxPerDay && pairs > rule.figure) out.push_back(name + ": " + t);
                        if (rule.kind == CollegeKind::TeacherMinPerDay && pairs < rule.figure) out.push_back(name + ": " + t);
                    }
                    if (rule.kind == CollegeKind::TeacherMaxDays && days > rule.figure) out.push_back(name + ": " + t);
                    if (rule.kind == CollegeKind::TeacherMaxWindows && windows > rule.figure) out.push_back(name + ": " + t);
                }
                break;
            case CollegeKind::GroupMaxPerDay: {
                // Each part's pairs a day, a whole-group pair counting for every part.
                std::map<std::tuple<std::string, std::string, int>, std::uint64_t> pairs;
                // Lengths are summed, not lessons, so a lesson of two pairs uses up two of the
                // day's limit.
                for (const PlacedLesson& l : week)
                    if (rule.group.empty() || l.group == rule.group) pairs[{l.group, l.part, l.day}] += static_cast<std::uint64_t>(l.length);
                for (const auto& [key, n] : pairs) {
                    const auto& [group, part, day] = key;
                    // What the whole group sits is added to each part's own pairs: two whole-group
                    // pairs and one of half A make three for A. For the whole group's own entry
                    // the addition is 0, or its pairs would count twice.
                    const std::uint64_t whole = part.empty() ? 0 : pairs.count({group, "", day}) ? pairs.at({group, "", day}) : 0;
                    if (n + whole > rule.figure) out.push_back(name + ": " + group + " " + part);
                }
                break;
            }
            case CollegeKind::SubjectDaysApart:
                for (std::size_t i = 0; i < week.size(); ++i)
                    for (std::size_t j = i + 1; j < week.size(); ++j) {
                        const PlacedLesson &a = week[i], &b = week[j];
                        // The halves' lessons of one subject may stand on the same day, as they
                        // share no students; only lessons that some student attends both of are
                        // compared.
                        if (a.group != b.group || a.subject != b.subject || !share(divisions, a.group, a.part, b.part)) continue;
                        if (!rule.group.empty() && a.group != rule.group) continue;
                        if (!rule.subject.empty() && a.subject != rule.subject) continue;
                        // The figure is the smallest allowed difference of day numbers. With 2,
                        // days 1 and 3 pass, days 1 and 2 do not, and two lessons on one day
                        // differ by 0 and break any figure above zero.
                        if (static_cast<std::uint64_t>(std::abs(a.day - b.day)) < rule.figure) out.push_back(name + ": " + a.subject);
                    }
                break;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& s : list) text += s + "\n";
    return text;
}

// A small college built by hand: teachers with one room each, groups with whole-group subjects.
struct College {
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;
    schedule::RepairOptions options;

    College() {
        options.seed = 1;
        options.budget = std::chrono::milliseconds(20000);  // far beyond need, even under the sanitizers
    }
    void teacher(const std::string& name, const std::string& room) { teachers[name] = {name, {{room, false}}}; }
    void subject(const std::string& group, std::uint64_t students, const std::string& name, const std::string& teacher,
                 std::uint64_t lessons) {
        // The first subject creates the group and later ones find it again. The name and size are
        // written each time, so the last student count given for a group is the one that stays.
        schedule::Group& g = groups[group];
        g.Name = group;
        g.Quantity = students;
        // The load is all whole-group lessons: none are the halves' own, and each half's total
        // equals the group's count.
        g.Subjects[name] = {name, false, teacher, "", 0, {lessons, {0, 0}, {lessons, lessons}}};
    }
    schedule::RepairResult run(schedule::WeekList& week) const {
        // The search starts from a blank week: seven days, each with one empty table per group.
        // Index 0 is day 1 and index 6 is day 0, which is why a lesson's table is later looked up
        // at `day - 1`.
        week.assign(7, {});
        for (int d = 0; d < 7; ++d)
            for (const auto& [name, group] : groups)
                week[d].push_back({static_cast<schedule::DayType>((d + 1) % 7), name, std::vector<schedule::Row>(schedule::SlotsPerDay)});
        // No shared rooms are offered, only those in the teachers' own lists. The caller's `week`
        // receives the tables, while the college itself stays unchanged, so a test can add a rule
        // and run it again.
        return schedule::repairWeek(groups, teachers, {}, week, options);
    }
    // For tests that judge only the returned lessons; the filled tables are dropped.
    schedule::RepairResult run() const {
        schedule::WeekList week;
        return run(week);
    }
};

std::vector<DaySlot> wholeDays(std::initializer_list<int> days) {
    // Slots 0 to 10 of each named day, so a rule closing whole days has to list every one of them.
    std::vector<DaySlot> slots;
    for (const int d : days)
        for (int s = 0; s < 11; ++s) slots.push_back({d, s});
    return slots;
}

CollegeRule rule(CollegeKind kind, std::string teacher, std::string group, std::uint64_t figure, std::vector<DaySlot> slots = {}) {
    // The room, the subject and the weight keep their defaults; a test that needs one of them sets
    // it on the returned rule.
    CollegeRule r;
    r.kind = kind;
    r.teacher = std::move(teacher);
    r.group = std::move(group);
    r.figure = figure;
    r.slots = std::move(slots);
    return r;
}

// Three groups, four teachers: enough lessons of each teacher that a week made without a rule
// spreads them where the rule forbids.
College threeGroups() {
    // Each group gets 4 + 3 + 2 + 3 = 12 pairs a week. Over three groups the teachers carry 12, 9,
    // 6 and 9 pairs in the order they are added, and the limits in the tests below are chosen
    // against these loads.
    College c;
    c.teacher("Петров П.П.", "101");
    c.teacher("Иванова А.С.", "102");
    c.teacher("Сидоров В.В.", "103");
    c.teacher("Орлова Е.К.", "104");
    for (const char* g : {"Г-1", "Г-2", "Г-3"}) {
        c.subject(g, 18, "Матем.", "Петров П.П.", 4);
        c.subject(g, 18, "Физ.", "Иванова А.С.", 3);
        c.subject(g, 18, "Ист.", "Сидоров В.В.", 2);
        c.subject(g, 18, "Хим.", "Орлова Е.К.", 3);
    }
    return c;
}

TEST(RepairCollege, EachHardRuleKeptWhereItBites) {
    CollegeRule roomClosed = rule(CollegeKind::RoomUnavailable, "", "", 0, wholeDays({1, 2, 3, 4}));
    roomClosed.room = "101";
    CollegeRule apart = rule(CollegeKind::SubjectDaysApart, "", "", 2);
    apart.subject = "Физ.";
    struct Case {
        const char* what;
        CollegeRule rule;
        bool windowsWeighed = true;  // the week's own soft score of windows (else nothing closes them)
    };
    // Each limit still leaves room for a complete week, some only just: 12 pairs of Матем. at two
    // a day fill six days exactly, and nine of Физ. on at most three days come to three a day, as
    // they also do with a minimum of three.
    const Case cases[] = {
        {"teacher unavailable but Thursday and Friday", rule(CollegeKind::TeacherUnavailable, "Петров П.П.", "", 0, wholeDays({1, 2, 3, 6}))},
        {"group unavailable on Monday and Saturday", rule(CollegeKind::GroupUnavailable, "", "Г-2", 0, wholeDays({1, 6}))},
        {"room unavailable Monday to Thursday", roomClosed},
        {"teacher at most two pairs a day", rule(CollegeKind::TeacherMaxPerDay, "Петров П.П.", "", 2)},
        {"every teacher at most two pairs a day", rule(CollegeKind::TeacherMaxPerDay, "", "", 2)},
        {"teacher on at most three days", rule(CollegeKind::TeacherMaxDays, "Иванова А.С.", "", 3)},
        {"group at most two pairs a day", rule(CollegeKind::GroupMaxPerDay, "", "Г-1", 2)},
        {"a subject's lessons two days apart", apart},
        {"teacher at least three pairs on a day she teaches", rule(CollegeKind::TeacherMinPerDay, "Иванова А.С.", "", 3)},
        {"teacher without windows", rule(CollegeKind::TeacherMaxWindows, "Петров П.П.", "", 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        College college = threeGroups();
        // With the score for windows in place, the week made without the rule could already be
        // free of them, and the check that the fixture bites would have nothing to find.
        if (!c.windowsWeighed) {
            std::vector<schedule::rules::Rule> list = schedule::rules::defaultRuleList();
            std::erase_if(list, [](const schedule::rules::Rule& r) { return r.kind == schedule::rules::Kind::TeacherWindows; });
            college.options.rules = schedule::rules::RuleSet::of(list).value();
        }
        // The first run has no college rule. It must place everything, so that the breach found
        // next comes from a complete week, and it must break the rule, or keeping it in the second
        // run would prove nothing.
        const schedule::RepairResult free = college.run();
        ASSERT_EQ(free.placed, free.asked);
        EXPECT_FALSE(broken({c.rule}, {}, free.lessons).empty()) << "the fixture does not bite";

        // The seed, groups and teachers stay the same; the rule is the only thing that differs
        // between the two runs.
        college.options.collegeRules = {c.rule};
        const schedule::RepairResult kept = college.run();
        EXPECT_EQ(kept.placed, kept.asked);
        EXPECT_TRUE(kept.unplaced.empty());
        // Here each lesson is for a whole group with one teacher, so the list has one entry per
        // placed lesson.
        EXPECT_EQ(kept.lessons.size(), kept.placed);
        // `broken` reports clashes as well as the rule, so an empty answer also says that no
        // teacher, room or student is taken twice.
        EXPECT_TRUE(broken({c.rule}, {}, kept.lessons).empty()) << joined(broken({c.rule}, {}, kept.lessons));
    }
}

TEST(RepairCollege, BrigadesClashWithTheHalvesButNotWithEachOther) {
    College college;
    for (const char* t : {"Петров П.П.", "Иванова А.С.", "Сидоров В.В.", "Орлова Е.К.", "Козлов Д.М."}) college.teacher(t, std::string("к-") + t);
    college.subject("Г-1", 24, "Матем.", "Петров П.П.", 2);
    college.options.divisions = {{"Г-1", {{"Б1", "Б2", "Б3"}}}};
    // Builds a lesson of one pair for a part of eight students, with no second teacher; the last
    // argument is how many such lessons the week needs.
    const auto part = [](const char* part, const char* subject, const char* teacher, std::uint64_t lessons) {
        return schedule::PartLesson{"Г-1", part, subject, teacher, "", false, 8, lessons, 1};
    };
    college.options.partLessons = {part("A", "Физ.", "Иванова А.С.", 2), part("B", "Физ.", "Сидоров В.В.", 2),
                                   part("Б1", "Лаб.", "Орлова Е.К.", 2), part("Б2", "Лаб.", "Козлов Д.М.", 2),
                                   part("Б3", "Лаб.", "Петров П.П.", 2)};
    // The group sits only four pairs a week: the halves' two lessons each share two of them, so
    // the brigades', six in all, must meet in the other two at once.
    college.options.collegeRules = {rule(CollegeKind::GroupUnavailable, "", "Г-1", 0, [] {
        // Slots 0 and 1 of days 2, 4 and 5 stay open, six pairs in all. Матем. takes two and the
        // halves side by side two more, so a complete week leaves the brigades just two, with all
        // three meeting in each.
        std::vector<DaySlot> slots;
        for (int d = 1; d <= 6; ++d)
            for (int s = 0; s < 11; ++s)
                if (!(d == 2 && s < 2) && !(d == 4 && s < 2) && !(d == 5 && s < 2)) slots.push_back({d, s});
        return slots;
    }())};
    schedule::WeekList week;
    const schedule::RepairResult r = college.run(week);
    EXPECT_EQ(r.placed, r.asked);
    EXPECT_TRUE(broken(college.options.collegeRules, college.options.divisions, r.lessons).empty())
        << joined(broken(college.options.collegeRules, college.options.divisions, r.lessons));
    std::map<std::pair<int, int>, std::set<std::string>> brigadesAt;
    // Brigade names are longer than one byte, while A, B and the empty whole-group part are not,
    // so the length alone picks out the brigades.
    for (const PlacedLesson& l : r.lessons)
        if (l.part.size() > 1) brigadesAt[{l.day, l.slot}].insert(l.part);
    // Six brigade lessons fall on exactly two moments, and each moment must hold all three
    // brigades.
    ASSERT_EQ(brigadesAt.size(), 2u);
    for (const auto& [at, parts] : brigadesAt) EXPECT_EQ(parts.size(), 3u);
    // The week's tables say the halves' lessons and the whole group's, not the brigades'.
    std::size_t halves = 0;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day)
            for (const schedule::Row& row : table.Table) {
                EXPECT_NE(row.Subject[0], "Лаб.");
                EXPECT_NE(row.Subject[1], "Лаб.");
                // A table row has one column per half. Two lessons for A and two for B make the
                // four counted here, wherever they stand in the week.
                halves += (row.Subject[0] == "Физ.") + (row.Subject[1] == "Физ.");
            }
    EXPECT_EQ(halves, 4u);
}

TEST(RepairCollege, ALessonOfTwoPairsStaysConsecutiveInOneRoom) {
    College college = threeGroups();
    college.teacher("Козлов Д.М.", "201");
    // A second room gives the search the chance to change rooms between the two pairs, which is
    // what the test must see it not do.
    college.teachers["Козлов Д.М."].Cabinets.push_back({"202", false});
    college.options.partLessons = {{"Г-1", "", "Лаб.", "Козлов Д.М.", "", false, 18, 3, 2},
                                   {"Г-2", "", "Лаб.", "Козлов Д.М.", "", false, 18, 2, 2}};
    schedule::WeekList week;
    const schedule::RepairResult r = college.run(week);
    EXPECT_EQ(r.placed, r.asked);
    EXPECT_TRUE(broken({}, {}, r.lessons).empty()) << joined(broken({}, {}, r.lessons));
    std::size_t long_ = 0;
    for (const PlacedLesson& l : r.lessons) {
        if (l.subject != "Лаб.") continue;
        ++long_;
        EXPECT_EQ(l.length, 2);
        // Both pairs stand in the group's table, in the same room.
        const schedule::Schedule* table = nullptr;
        // Days are numbered from 1 for the first list of the week, hence the shift by one; the
        // group's table is then found by name.
        for (const schedule::Schedule& t : week[static_cast<std::size_t>(l.day - 1)])
            if (t.Group == l.group) table = &t;
        ASSERT_NE(table, nullptr);
        for (int s = l.slot; s < l.slot + 2; ++s) {
            EXPECT_EQ(table->Table[static_cast<std::size_t>(s)].Subject[0], "Лаб.");
            EXPECT_EQ(table->Table[static_cast<std::size_t>(s)].Cabinet[0], l.room);
        }
    }
    // Three lessons for Г-1 and two for Г-2.
    EXPECT_EQ(long_, 5u);
    // Three groups' days of at most three pairs and no gap hold a double lesson like any other.
    college.options.collegeRules = {rule(CollegeKind::TeacherMaxPerDay, "Козлов Д.М.", "", 2)};
    // Two pairs a day allow one double lesson a day, so the five need five different days. Г-1 now
    // sits 12 + 6 = 18 pairs, which is three on each of six days, so its week has no slack.
    const schedule::RepairResult limited = college.run();
    EXPECT_EQ(limited.placed, limited.asked);
    EXPECT_TRUE(broken(college.options.collegeRules, {}, limited.lessons).empty());
    // A teacher of one pair a day can give no lesson of two.
    college.options.collegeRules = {rule(CollegeKind::TeacherMaxPerDay, "Козлов Д.М.", "", 1)};
    const schedule::RepairResult none = college.run();
    // The tally is in lessons, not pairs: five double lessons are missing, not ten pairs.
    EXPECT_EQ(none.placed, none.asked - 5);
    // One entry for each request, Г-1's three lessons and Г-2's two, not one for each lesson left
    // out.
    ASSERT_EQ(none.unplaced.size(), 2u);
    for (const schedule::Unplaced& u : none.unplaced) {
        EXPECT_EQ(u.length, 2);
        EXPECT_TRUE(u.impossible);
        EXPECT_EQ(u.rule, std::optional<std::size_t>(0));
        EXPECT_EQ(u.reason, "Козлов Д.М. ведёт не больше 1 пары в день, а занятие идёт 2 пары подряд");
    }
}

TEST(RepairCollege, NamesTheRuleThatMakesACompleteWeekImpossible) {
    CollegeRule apart = rule(CollegeKind::SubjectDaysApart, "", "Г-1", 2);
    apart.subject = "Матем.";
    struct Case {
        const char* what;
        CollegeRule rule;
        std::string reasonHas;
    };
    // The reasons carry the arithmetic. One pair a day over six days gives 6 places against a load
    // of 12; lessons two days apart fit on days 1, 3 and 5 at best, so 3 of the 4 asked.
    const Case cases[] = {
        {"fewer free pairs than lessons", rule(CollegeKind::TeacherUnavailable, "Петров П.П.", "", 0, wholeDays({1, 2, 3, 4, 5})),
         "Петров П.П. не работает по понедельникам, по вторникам, по средам, по четвергам и по пятницам: у него 12 пар в неделю, а свободных всего 9"},
        {"pairs a day times days below the load", rule(CollegeKind::TeacherMaxPerDay, "Петров П.П.", "", 1),
         "Петров П.П. ведёт не больше 1 пары в день: за неделю он может вести 6 пар, а у него 12 пар"},
        {"a group asked more than its daily limit allows", rule(CollegeKind::GroupMaxPerDay, "", "Г-1", 1),
         "у группы Г-1 не больше 1 пары в день: за неделю помещается 6 пар, а студентам группы задано 12 пар"},
        {"more lessons of a subject than its days apart allow", apart,
         "занятия Матем. у группы Г-1 стоят не ближе чем через 2 дня: в неделе их помещается не больше 3, а задано 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        College college = threeGroups();
        // A harmless rule stands first, nine pairs on up to five days, so the rule at fault has
        // index 1. A search that simply named the first rule would fail here.
        college.options.collegeRules = {rule(CollegeKind::TeacherMaxDays, "Орлова Е.К.", "", 5), c.rule};
        const schedule::RepairResult r = college.run();
        ASSERT_FALSE(r.unplaced.empty());
        EXPECT_LT(r.placed, r.asked);
        bool named = false;
        for (const schedule::Unplaced& u : r.unplaced) {
            // Other lessons may be left out for other reasons, and those entries are passed over;
            // at least one must name the rule under test, which `named` records.
            if (u.rule != std::optional<std::size_t>(1)) continue;
            named = true;
            EXPECT_TRUE(u.impossible);
            EXPECT_EQ(u.reason, c.reasonHas);
        }
        EXPECT_TRUE(named);
        // What it placed still keeps every rule.
        EXPECT_TRUE(broken(college.options.collegeRules, {}, r.lessons).empty()) << joined(broken(college.options.collegeRules, {}, r.lessons));
    }
}

}  // namespace

// A rule that does not make the week impossible on its own but leaves a lesson no place: the
// reason names it and whom, and says the rest is taken.
TEST(RepairCollege, NamesTheRuleThatKeepsALessonOut) {
    College college;
    college.teacher("Петров П.П.", "101");
    college.teacher("Иванова А.С.", "102");
    college.subject("Г-1", 18, "Матем.", "Петров П.П.", 6);  // nine free pairs of his, three a day of the group
    college.subject("Г-1", 18, "Физ.", "Иванова А.С.", 2);
    college.options.collegeRules = {rule(CollegeKind::TeacherUnavailable, "Петров П.П.", "", 0, wholeDays({1, 2, 3, 4, 5}))};
    const schedule::RepairResult r = college.run();
    // Only day 6 is left to the teacher of Матем., and the group sits at most three pairs a day,
    // so three of his six lessons fit and three stay out.
    EXPECT_EQ(r.placed, r.asked - 3);
    ASSERT_EQ(r.unplaced.size(), 1u);
    EXPECT_EQ(r.unplaced[0].count, 3u);
    // His nine free pairs would hold six lessons, so the rule alone does not rule out a complete
    // week; it is named only as what keeps these lessons from other days.
    EXPECT_FALSE(r.unplaced[0].impossible);
    EXPECT_EQ(r.unplaced[0].rule, std::optional<std::size_t>(0));
    EXPECT_EQ(r.unplaced[0].reason,
              "Петров П.П. не работает по понедельникам, по вторникам, по средам, по четвергам и по пятницам; все его остальные пары заняты");
}

// A weighted rule is a cost, not a wall: where the week has room, the soft phase keeps it.
TEST(RepairCollege, WeightedRulesKeptWhereTheWeekHasRoom) {
    CollegeRule away = rule(CollegeKind::TeacherUnavailable, "Петров П.П.", "", 0, wholeDays({1, 2}));
    CollegeRule fewer = rule(CollegeKind::TeacherMaxPerDay, "Иванова А.С.", "", 2);
    CollegeRule apart = rule(CollegeKind::SubjectDaysApart, "", "", 2);
    apart.subject = "Физ.";
    // Taken by copy, because the weight is changed twice in the body.
    for (CollegeRule weighted : {away, fewer, apart}) {
        SCOPED_TRACE(static_cast<int>(weighted.kind));
        College college = threeGroups();
        // Run before the rule is added: the plain week must break it, or the weighted run would
        // show nothing.
        EXPECT_FALSE(broken({weighted}, {}, college.run().lessons).empty()) << "the fixture does not bite";
        // The weight must be set before the rule is copied into the options, since the search sees
        // only that copy.
        weighted.weight = 50;
        college.options.collegeRules = {weighted};
        const schedule::RepairResult r = college.run();
        // The cost must not push lessons out: a weighted rule may shape the week but not leave it
        // incomplete.
        EXPECT_EQ(r.placed, r.asked);
        weighted.weight = schedule::rules::HardRule;  // the check holds every rule given to it
        EXPECT_TRUE(broken({weighted}, {}, r.lessons).empty()) << joined(broken({weighted}, {}, r.lessons));
    }
}

// Without any college rule, `lessons` lists exactly what the week's tables hold: a row alike in
// both halves as one lesson of the whole group, else each half's (a double-staffed lesson too).
TEST(RepairCollege, LessonsListWhatTheTablesHold) {
    College college = threeGroups();
    college.teacher("Козлов Д.М.", "201");
    schedule::Group& split = college.groups["Г-4"];
    split = {"Г-4", 26, {}};
    // Two whole-group lessons with two teachers each: the halves' columns differ in teacher, so
    // each lesson is listed as two entries.
    split.Subjects["Ин. яз."] = {"Ин. яз.", false, "Орлова Е.К.", "Козлов Д.М.", 0, {2, {0, 0}, {2, 2}}};
    // One lesson for the whole group and two for each half, three in total per half, so the tables
    // hold both joint and split rows.
    split.Subjects["Инф."] = {"Инф.", false, "Сидоров В.В.", "", 0, {1, {2, 2}, {3, 3}}};
    schedule::WeekList week;
    const schedule::RepairResult r = college.run(week);
    EXPECT_EQ(r.placed, r.asked);
    std::size_t held = 0;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day)
            for (std::size_t slot = 0; slot < table.Table.size(); ++slot) {
                const schedule::Row& row = table.Table[slot];
                // Blank rows are alike in both columns too; they pass as one and are then skipped
                // for their empty subject.
                const bool one = row.Subject[0] == row.Subject[1] && row.Teacher[0] == row.Teacher[1] && row.Cabinet[0] == row.Cabinet[1];
                for (std::size_t h = 0; h < (one ? 1u : 2u); ++h) {
                    if (row.Subject[h].empty()) continue;
                    ++held;
                    const std::string part = one ? "" : h == 0 ? "A" : "B";
                    // The entry must match in every field, with exactly one teacher in its list: a
                    // double-staffed lesson has to appear as A's and B's, not as one entry naming
                    // both.
                    const auto found = std::find_if(r.lessons.begin(), r.lessons.end(), [&](const PlacedLesson& l) {
                        return l.day == table.Day && l.slot == static_cast<int>(slot) && l.group == table.Group && l.part == part &&
                               l.subject == row.Subject[h] && l.teachers == std::vector<std::string>{row.Teacher[h]} &&
                               l.room == row.Cabinet[h] && l.length == 1;
                    });
                    EXPECT_NE(found, r.lessons.end()) << table.Group << " day " << int(table.Day) << " slot " << slot << " " << part;
                }
            }
    // The loop shows that each table entry is in the list; equal counts show that the list holds
    // nothing more.
    EXPECT_EQ(held, r.lessons.size());
    EXPECT_GT(r.lessons.size(), r.placed) << "the double-staffed lessons are two each";
}
