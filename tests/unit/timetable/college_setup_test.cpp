// The college's setup: the day rules its settings give (the office's week when nothing is stored),
// each group's current semester, and the rules and divisions in the generator's form.

#include <gtest/gtest.h>

#include "records/college_forms.hpp"
#include "timetable/college_setup.hpp"

namespace {

namespace rules = schedule::rules;
using timetable::CollegeSetup;

// Overrides come before divisions here, while collegeSetupOf takes divisions first; the call below
// swaps them. Callers pass bare brace lists, so the position alone decides which kind of record a
// list becomes.
CollegeSetup setupOf(std::optional<records::College> college, std::vector<records::Collegerule> constraints = {},
                     std::vector<records::Groupsemester> overrides = {}, std::vector<records::Division> divisions = {}) {
    auto setup = timetable::collegeSetupOf(std::move(college), std::move(constraints), std::move(divisions),
                                           std::move(overrides));
    EXPECT_TRUE(setup) << setup.reason();
    // EXPECT_TRUE records a failure but lets the function go on, and ASSERT_TRUE cannot be used in
    // a function that returns a value. An empty setup is returned then, so a failed result is
    // never dereferenced.
    return setup ? *setup : CollegeSetup{};
}

// A stored rule: its id, kind, whom (teacher, group, subject), figure and weight (0: hard).
records::Collegerule stored(std::uint64_t id, const char* kind, std::uint64_t teacher, std::uint64_t group,
                            std::uint64_t subject, std::uint64_t figure, std::uint64_t weight = 0) {
    records::Collegerule rule;
    rule.ID = id;
    rule.Kind = kind;
    // Hard is derived from the weight so that the two cannot disagree: leaving the last argument
    // out makes a hard rule, and passing 5 makes one that is weighed at 5.
    rule.Hard = weight == 0;
    rule.Weight = weight;
    rule.IDTeacher = teacher;
    rule.IDGroup = group;
    rule.IDSubject = subject;
    rule.Figure = figure;
    return rule;
}

// Rules are compared position by position, so their order counts too. The ASSERT leaves only this
// helper when the sizes differ, which keeps the loop from indexing past the end of got; the
// calling test carries on.
void expectSameRules(const std::vector<rules::Rule>& got, const std::vector<rules::Rule>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].weight, want[i].weight);
        EXPECT_EQ(got[i].parameters, want[i].parameters);
    }
}

TEST(CollegeSetup, NothingStoredOrTheDemoRowGivesTheOfficesWeekExactly) {
    // No row, and a row of only a term (what db/demo.sql stores): the defaults, rule for rule.
    expectSameRules(setupOf(std::nullopt).rules.rules(), rules::defaultRuleList());
    // Only the two dates are set, so this also checks that the record's own default values stand
    // for the office's week.
    records::College term;
    term.Termstart = "2027-01-11";
    term.Termend = "2027-06-27";
    expectSameRules(setupOf(term).rules.rules(), rules::defaultRuleList());
    // A rule that is not the every-group limit leaves the day rules alone.
    expectSameRules(setupOf(term, {stored(1, "group-max-per-day", 0, 4, 0, 2)}).rules.rules(),
                    rules::defaultRuleList());
}

TEST(CollegeSetup, SettingsAndTheEveryGroupLimitShapeTheDayRules) {
    records::College five;
    five.Weekdays = 5;
    five.Slotsperday = 4;
    five.Doublestaffing = false;
    five.Windowsweight = 0;
    const auto set = setupOf(five).rules;
    // Days count from 1 and slots from 0, so four slots a day are slots 0 to 3: slot 3 is the last
    // one open and slot 4 the first one closed.
    EXPECT_TRUE(set.open(1, 3));
    EXPECT_FALSE(set.open(1, 4)) << "Slotsperday 4 closes slot 4";
    EXPECT_FALSE(set.open(6, 0)) << "Weekdays 5 closes Saturday";
    EXPECT_FALSE(set.open(3, 4)) << "a slot the day keeps closed stays closed";
    EXPECT_FALSE(set.secondTeacher("Иванов", "Петров"));
    EXPECT_EQ(set.weight(rules::Kind::TeacherWindows), rules::Hard) << "a weight of 0 is not weighed";
    EXPECT_EQ(set.mostADay(), 3u);

    // A group id of 0 makes the limit apply to every group. A stored figure replaces the usual
    // limit even when it is looser: 4 gives 4, although the settings above give 3 without such a
    // rule. Of two hard limits the smaller holds, so 4 and 2 give 2.
    const records::Collegerule everyGroup = stored(1, "group-max-per-day", 0, 0, 0, 4);
    const records::Collegerule stricter = stored(2, "group-max-per-day", 0, 0, 0, 2);
    const records::Collegerule weighed = stored(1, "group-max-per-day", 0, 0, 0, 4, 5);
    EXPECT_EQ(setupOf(std::nullopt, {everyGroup}).rules.mostADay(), 4u);
    EXPECT_EQ(setupOf(std::nullopt, {everyGroup, stricter}).rules.mostADay(), 2u);
    EXPECT_EQ(setupOf(std::nullopt, {weighed}).rules.mostADay(), schedule::SlotsPerDay)
        << "only a weighed rule for every group: no hard limit but the day's";

    records::College broken;
    broken.Openslots = "0,1/2";
    // The text lists two days where six are needed, and the setup must be refused, not filled in
    // from the defaults. collegeSetupOf is called directly because setupOf would count the refusal
    // as a test failure.
    EXPECT_FALSE(timetable::collegeSetupOf(broken, {}, {}, {}));
}

TEST(CollegeSetup, CurrentSemesterFollowsTheYearOfEntryAndTheTermUnlessSet) {
    records::College spring, autumn, none;
    spring.Termstart = "2027-01-11";
    spring.Half = "spring";
    autumn.Termstart = "2026-09-07";
    autumn.Half = "autumn";
    // The wanted figures are twice the years between entry and the term's start, plus one in
    // autumn: spring 2027 less 2025 gives 4, autumn 2026 less 2024 gives 5. A result below 1 means
    // the group has not started, so there is no semester. The rows hold references, so the records
    // must outlive the array.
    const struct {
        const char* what;
        const records::College& college;
        std::uint64_t year;
        std::optional<std::uint64_t> want;
    } cases[] = {
        {"spring, entered the year before", spring, 2026, 2},
        {"spring, entered two years before", spring, 2025, 4},
        {"autumn, entered that year", autumn, 2026, 1},
        {"autumn, entered two years before", autumn, 2024, 5},
        {"entered after the term", spring, 2027, std::nullopt},
        {"autumn, entered the year after", autumn, 2027, std::nullopt},
        {"no year of entry", spring, 0, std::nullopt},
        {"no term", none, 2025, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        records::Group group;
        group.ID = 7;
        group.Year = c.year;
        EXPECT_EQ(timetable::currentSemester(group, setupOf(c.college)), c.want);
    }
    records::Group group;
    group.ID = 7;
    group.Year = 2025;
    // In {1, 7, 3} the 7 is the group's id and the 3 its semester. The override wins over the 4
    // worked out from the term, and it needs no term at all; one for group 8 leaves group 7 at 4.
    EXPECT_EQ(timetable::currentSemester(group, setupOf(spring, {}, {{1, 7, 3}})), 3u) << "set by hand";
    EXPECT_EQ(timetable::currentSemester(group, setupOf(none, {}, {{1, 7, 3}})), 3u) << "set without a term";
    EXPECT_EQ(timetable::currentSemester(group, setupOf(spring, {}, {{1, 8, 3}})), 4u) << "another group's";
}

TEST(CollegeSetup, RulesAndDivisionsAreHandedOnByTheWeeksNames) {
    timetable::WeekNames names;
    names.teachers = {{5, "Петров П.П."}};
    names.groups = {{1, "ИС-21"}, {2, "ИС-22"}};
    names.subjects = {{9, "Математика"}};
    records::Collegerule away = stored(1, "teacher-unavailable", 5, 0, 0, 0);
    away.Slots = records::slotsText({{1, 0}, {1, 1}});
    // The ids are stored as 3, 1, 2, 4 and must come back as 1, 2, 3: sorted by id, with the
    // unknown kind dropped and not treated as an error.
    const std::vector<records::Collegerule> list{stored(3, "subject-days-apart", 0, 2, 9, 1, 20), away,
                                                 stored(2, "teacher-max-per-day", 0, 0, 0, 4),
                                                 stored(4, "no-such-kind", 5, 0, 0, 1)};
    const auto given = timetable::collegeRules(setupOf(std::nullopt, list), names);
    // ASSERT, not EXPECT, because the lines below index three elements.
    ASSERT_EQ(given.size(), 3u) << "an unknown kind is left out";
    EXPECT_EQ(given[0].id, 1u);
    EXPECT_EQ(given[0].kind, rules::CollegeKind::TeacherUnavailable);
    EXPECT_TRUE(given[0].hard());
    EXPECT_EQ(given[0].teacher, "Петров П.П.");
    EXPECT_EQ(given[0].slots, (std::vector<rules::DaySlot>{{1, 0}, {1, 1}}));
    EXPECT_EQ(given[1].kind, rules::CollegeKind::TeacherMaxPerDay);
    EXPECT_EQ(given[1].teacher, "") << "0 is every teacher";
    EXPECT_EQ(given[1].figure, 4u);
    EXPECT_EQ(given[2].kind, rules::CollegeKind::SubjectDaysApart);
    EXPECT_EQ(given[2].weight, 20u);
    EXPECT_EQ(given[2].group, "ИС-22");
    EXPECT_EQ(given[2].subject, "Математика");

    // Both divisions of group 1 are gathered into one entry and ordered by their own ids, so the
    // parts of id 1 come before those of id 2 although they are stored after them.
    const auto divisions = timetable::groupDivisions(
        setupOf(std::nullopt, {}, {}, {{2, 1, "Бригады", "Б1,Б2,Б3"}, {1, 1, "Потоки", "П1,П2"}, {3, 2, "Пары", "X,Y"}}),
        names);
    ASSERT_EQ(divisions.size(), 2u);
    EXPECT_EQ(divisions[0].group, "ИС-21");
    EXPECT_EQ(divisions[0].divisions,
              (std::vector<std::vector<std::string>>{{"П1", "П2"}, {"Б1", "Б2", "Б3"}}));
    EXPECT_EQ(divisions[1].group, "ИС-22");
}

TEST(CollegeForms, ListsReadBackAsWrittenAndMalformedTextReadsAsNothing) {
    // Six lists, one for each day, are joined by five slashes. A day without slots leaves its
    // place empty, as the second and the last do here, so later days keep their positions.
    const records::DaysSlots days{{{0, 1, 2}, {}, {10}, {0}, {1, 2}, {}}};
    EXPECT_EQ(records::openSlotsOf(records::openSlotsText(days)), days);
    EXPECT_EQ(records::openSlotsText(days), "0,1,2//10/0/1,2/");
    // The first three texts have the wrong number of days: none, five and seven. The others have
    // the right five slashes and fail on an item: an empty one, a letter and a minus sign.
    for (const char* bad : {"", "0/1/2/3/4", "0/1/2/3/4/5/6", "0,,1/////", "a/////", "-1/////"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(records::openSlotsOf(bad));
    }
    EXPECT_EQ(records::slotsOf("1:0,6:10"), (std::vector<records::DayAndSlot>{{1, 0}, {6, 10}}));
    // Unlike openSlotsOf, this takes an empty text as a valid list of no slots, which is not the
    // same as a refusal.
    EXPECT_EQ(records::slotsOf(""), std::vector<records::DayAndSlot>{});
    for (const char* bad : {"1", "1:", ":0", "1:0,", "1:0;2:1"}) EXPECT_FALSE(records::slotsOf(bad)) << bad;
    EXPECT_EQ(records::partsOf(records::partsText({"Б1", "Б2"})), (std::vector<std::string>{"Б1", "Б2"}));
}

}  // namespace
