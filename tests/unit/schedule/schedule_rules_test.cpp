// The week's rules declared once: the office's own week as the default rule set, the refusals of
// a rule list that cannot be read, and a rule set other than the default handed to the placement
// and the repair search, which must keep it rather than the figures they were first written with.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "planted_college.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "schedule/repair/search.hpp"
#include "schedule/rules/week_rules.hpp"

namespace {

using schedule::rules::Hard;
using schedule::rules::Kind;
using schedule::rules::Rule;
using schedule::rules::RuleSet;

TEST(WeekRules, DefaultsAreTheOfficesWeek) {
    const RuleSet& rules = schedule::rules::defaults();
    // Day 1 Monday … 6 Saturday; Wednesday and Saturday skip slots 4 and 5 and run to slot 10.
    const std::map<int, std::string> openByDay = {
        {0, "..........."}, {1, "XXXXXXX...."}, {2, "XXXXXXX...."}, {3, "XXXX..XXXXX"},
        {4, "XXXXXXX...."}, {5, "XXXXXXX...."}, {6, "XXXX..XXXXX"}, {7, "..........."},
    };
    for (const auto& [day, expected] : openByDay) {
        std::string open;
        for (std::size_t slot = 0; slot < schedule::SlotsPerDay; ++slot) open += rules.open(day, slot) ? 'X' : '.';
        EXPECT_EQ(open, expected) << "day " << day;
        EXPECT_FALSE(rules.open(day, schedule::SlotsPerDay)) << "day " << day;
    }
    EXPECT_EQ(rules.openSlotsAWeek(), 46u);
    EXPECT_FALSE(rules.splits(20));
    EXPECT_TRUE(rules.splits(21));
    EXPECT_EQ(rules.mostADay(), 3u);
    EXPECT_EQ(rules.mostAWeek(), 18u);
    EXPECT_FALSE(rules.dayFull(2));
    EXPECT_TRUE(rules.dayFull(3));

    const struct {
        std::uint64_t students;
        const char *first, *second;
        bool doubled;
    } staffing[] = {
        {21, "Т1", "Т2", true}, {20, "Т1", "Т2", false},  // an undivided group has one teacher
        {30, "Т1", "Т1", false},                          // the same teacher twice is one teacher
        {30, "Т1", "", false},
    };
    for (const auto& c : staffing) {
        EXPECT_EQ(rules.doubleStaffed(c.students, c.first, c.second), c.doubled)
            << c.students << " " << c.first << "/" << c.second;
        EXPECT_EQ(rules.secondTeacher(c.first, c.second), std::string(c.second) != "" && std::string(c.second) != c.first);
    }
    EXPECT_TRUE(rules.twoTeachers(1, 2));
    EXPECT_FALSE(rules.twoTeachers(2, 2));

    EXPECT_EQ(rules.weight(Kind::TeacherWindows), 3u);
    EXPECT_EQ(rules.weight(Kind::DayBalance), 1u);
    EXPECT_EQ(rules.weight(Kind::SubjectCrowding), 1u);
    EXPECT_EQ(rules.weight(Kind::MostADay), Hard);
}

// A kind left out does not hold: nothing closes a slot, splits a group, limits a day below its
// slots, doubles a teacher or weighs a soft score.
TEST(WeekRules, AnEmptyListHoldsNothing) {
    const auto rules = RuleSet::of({});
    ASSERT_TRUE(rules) << rules.reason();
    EXPECT_EQ(rules->openSlotsAWeek(), 6 * schedule::SlotsPerDay);
    EXPECT_FALSE(rules->splits(1000));
    EXPECT_EQ(rules->mostADay(), schedule::SlotsPerDay);
    EXPECT_FALSE(rules->doubleStaffed(1000, "Т1", "Т2"));
    EXPECT_FALSE(rules->twoTeachers(1, 2));
    EXPECT_EQ(rules->weight(Kind::TeacherWindows), Hard);
}

TEST(WeekRules, RefusesAListItCannotKeep) {
    const struct {
        std::vector<Rule> rules;
        const char* names;  // the kind the reason must name
    } cases[] = {
        {{{Kind::MostADay, Hard, {3}}, {Kind::MostADay, Hard, {2}}}, "MostADay"},
        {{{Kind::SplitAbove, 2, {20}}}, "SplitAbove"},           // hard only, for now
        {{{Kind::TeacherWindows, Hard, {}}}, "TeacherWindows"},  // weighted only
        {{{Kind::SplitAbove, Hard, {}}}, "SplitAbove"},
        {{{Kind::DoubleStaffing, Hard, {1}}}, "DoubleStaffing"},
        {{{Kind::OpenSlots, Hard, {1, 1, 1, 1, 1}}}, "OpenSlots"},
        {{{Kind::OpenSlots, Hard, {1, 1, 1, 1, 1, 1u << 11}}}, "OpenSlots"},  // a twelfth slot
        {{{Kind::MostADay, Hard, {0}}}, "MostADay"},
        {{{Kind::MostADay, Hard, {12}}}, "MostADay"},
        {{{static_cast<Kind>(200), Hard, {}}}, ""},
    };
    for (const auto& c : cases) {
        const auto rules = RuleSet::of(c.rules);
        ASSERT_FALSE(rules) << c.names;
        EXPECT_NE(rules.reason().find(c.names), std::string::npos) << rules.reason();
    }
    const auto defaults = RuleSet::of(schedule::rules::defaultRuleList());
    EXPECT_TRUE(defaults) << defaults.reason();
}

// A college's own week: three slots from the second on, two lessons a day, split above 10.
RuleSet narrowWeek() {
    const std::uint64_t slots1to3 = 0b1110;
    return *RuleSet::of({
        {Kind::OpenSlots, Hard, {slots1to3, slots1to3, slots1to3, slots1to3, slots1to3, slots1to3}},
        {Kind::SplitAbove, Hard, {10}},
        {Kind::MostADay, Hard, {2}},
        {Kind::DoubleStaffing, Hard, {}},
        {Kind::TeacherWindows, 3, {}},
    });
}

// Where the week breaks the narrow rules: a lesson outside slots 1 to 3, or (`daily`) a half with
// more than two lessons on a day. Written out here from the rules, not asked of the rule set.
std::vector<std::string> breaches(const schedule::WeekList& week, bool daily) {
    std::vector<std::string> found;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day)
            for (std::size_t half = 0; half < 2; ++half) {
                std::size_t lessons = 0;
                for (std::size_t slot = 0; slot < table.Table.size(); ++slot) {
                    if (table.Table[slot].Subject[half].empty()) continue;
                    ++lessons;
                    if (slot < 1 || slot > 3 || table.Day == 0)
                        found.push_back(table.Group + " day " + std::to_string(table.Day) + " slot " + std::to_string(slot));
                }
                if (daily && lessons > 2)
                    found.push_back(table.Group + " day " + std::to_string(table.Day) + ": " + std::to_string(lessons));
            }
    return found;
}

// The first few, and how many there are in all.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i) text += lines[i] + "\n";
    if (!lines.empty()) text += std::to_string(lines.size()) + " in all";
    return text;
}

TEST(WeekRules, PlacementAndRepairKeepTheRulesHandedIn) {
    const planted::College college = planted::plantedCollege(12, 7, 0.0);
    schedule::WeekList week;
    {
        const schedule::random::ThreadSeed fixed(7);
        schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
        g.Rules = narrowWeek();
        for (int d = 0; d < 7; ++d) week.push_back(g.Generate());
    }
    // The placement lets a whole-group lesson pass one half's limit while the other catches up;
    // the repair keeps the limit.
    EXPECT_EQ(joined(breaches(week, false)), "");
    std::size_t held = 0;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day)
            for (const schedule::Row& row : table.Table) held += !row.Subject[0].empty();
    EXPECT_GT(held, 0u);

    schedule::RepairOptions options;
    options.seed = 7;
    options.budget = std::chrono::milliseconds(10000);
    options.rules = narrowWeek();
    const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
    EXPECT_EQ(joined(breaches(week, true)), "");
    EXPECT_GE(result.placed, result.placedBefore);
    // The planted load asks some 15 lessons of a half, more than the 12 of this week: what cannot
    // fit is impossible, and says so with this week's figure.
    bool overloadTold = false;
    for (const schedule::Unplaced& u : result.unplaced)
        overloadTold = overloadTold || u.reason.find("больше 12 (по две в день)") != std::string::npos;
    EXPECT_TRUE(overloadTold);
}

}  // namespace
