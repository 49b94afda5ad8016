// A saved week's rows held to the college rules: rows of a load row of several pairs read back as
// its lessons, runs that are no multiple of its length, an edit refused only for what it breaks
// anew, and a part's lesson clashing by the students it shares.

#include <gtest/gtest.h>

#include "timetable/lesson_checks.hpp"
#include "timetable/week_rule_check.hpp"

namespace {

using records::Weeklesson;
using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;

// Holds a week saved as rows of one pair each to the college's rules. The rows carry ids, and
// Names turns them into the names that rules and messages use, so a rule about "Петров П.П." meets
// the rows of teacher 1. The tests go from reading rows back as lessons of several pairs, through
// checking a whole week, to comparing a week before and after an edit, and end with one lesson's
// clashes and seats, where a part of the group counts by its students.
const timetable::WeekNames Names{{{1, "ИС-21"}, {2, "ИС-22"}}, {{1, "ОАиП"}, {2, "БД"}},
                                 {{1, "Петров П.П."}, {2, "Иванов И.И."}}, {{1, "101"}, {2, "102"}}};

// Day counts from 1 for Monday and Slot from 0, while messages count pairs from 1: row(3, 2, 4) is
// Tuesday's fifth pair. The group is fixed to ИС-21, and the defaults make a whole-group lesson of
// subject 1, so a test spells out only what differs.
Weeklesson row(std::uint64_t id, std::uint64_t day, std::uint64_t slot, std::uint64_t subject = 1, std::string part = "",
               std::uint64_t teacher = 1, std::uint64_t room = 1) {
    return Weeklesson{id, 1, day, slot, 1, std::move(part), subject, teacher, room};
}

// ОАиП of ИС-21 in lessons of two pairs.
const std::vector<timetable::LongLoad> TwoPairs{{7, 1, 1, "", 2}};

// Rows join into a lesson only while their slots follow on and the subject and room stay the same.
// A run is cut into twos from its start, and a leftover pair becomes a lesson of one. Three pairs
// from slot 0 therefore give lengths 2 and 1 but a single breach, worded with the whole run of 3;
// a window or a change of room leaves two runs of one and so two breaches.
TEST(WeekRuleCheck, RowsOfALongLoadRowAreItsLessonsAndAShortRunIsABreach) {
    const struct {
        const char* what;
        std::vector<Weeklesson> rows;
        std::vector<int> lengths;  // of the lessons read back, in order
        const char* breach;        // "" none; else the first breach
        std::size_t breaches = 1;
    } cases[] = {
        {"one lesson of two pairs", {row(1, 1, 0), row(2, 1, 1)}, {2}, ""},
        {"two lessons of two pairs back to back", {row(1, 1, 0), row(2, 1, 1), row(3, 1, 2), row(4, 1, 3)}, {2, 2}, ""},
        {"a pair alone", {row(1, 1, 0), row(2, 1, 1), row(3, 2, 4)}, {2, 1},
         "группа ИС-21: занятия \"ОАиП\" — по 2 пары подряд в одной аудитории, а во вторник с 5 пары — 1 пара подряд"},
        {"three pairs in a row", {row(1, 3, 0), row(2, 3, 1), row(3, 3, 2)}, {2, 1}, "а в среду с 1 пары — 3 пары подряд"},
        {"a window between them", {row(1, 1, 0), row(2, 1, 2)}, {1, 1}, "в понедельник с 1 пары — 1 пара", 2},
        {"another room for the second pair", {row(1, 1, 0), row(2, 1, 1, 1, "", 1, 2)}, {1, 1}, "с 1 пары — 1 пара", 2},
        {"another subject's pairs are their own", {row(1, 1, 0), row(2, 1, 1), row(3, 1, 2, 2)}, {2, 1}, ""},
        {"a half's pairs are not the whole group's row", {row(1, 1, 0, 1, "A")}, {1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> lengths;
        for (const auto& lesson : timetable::placedLessons(c.rows, Names, TwoPairs)) lengths.push_back(lesson.length);
        EXPECT_EQ(lengths, c.lengths);
        const auto breaches = timetable::lengthBreaches(c.rows, Names, TwoPairs);
        if (std::string(c.breach).empty()) {
            // The message after << is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(breaches.empty()) << breaches.front().text;
            continue;
        }
        // ASSERT rather than EXPECT, since breaches[0] is read below; a failure here ends the
        // whole test, later cases included.
        ASSERT_EQ(breaches.size(), c.breaches);
        EXPECT_NE(breaches[0].text.find(c.breach), std::string::npos) << breaches[0].text;
        EXPECT_EQ(breaches[0].kind, "pairs-length");
        // The id is that of the load row in TwoPairs, not of a saved lesson.
        EXPECT_EQ(breaches[0].id, 7u);
        EXPECT_EQ(breaches[0].who, "ИС-21");
    }
}

TEST(WeekRuleCheck, AWeekIsCheckedByEveryRuleHardAndWeighted) {
    CollegeRule away{3, CollegeKind::TeacherUnavailable, schedule::rules::HardRule, "Петров П.П.", "", "", "", 0, {{1, 0}}};
    CollegeRule days{4, CollegeKind::SubjectDaysApart, 10, "", "", "", "", 1, {}};
    // Neither rule limits a group's day, so a limit of 3 is added for every group. It is not one
    // of the college's own rules, and its breach below carries id 0.
    const auto rules = timetable::withDailyLimit({away, days}, 3);
    ASSERT_EQ(rules.size(), 3u) << "the week's daily limit of every group";
    // Monday: a pair Петров is away at, then ОАиП twice more and БД: four pairs for the group.
    const std::vector<Weeklesson> rows{row(1, 1, 0), row(2, 1, 1), row(3, 1, 2, 1, "", 2, 2), row(4, 1, 3, 2, "", 2, 2)};
    const auto check = timetable::checkRules(rules, {}, rows, Names, {});
    ASSERT_EQ(check.hard.size(), 2u);
    EXPECT_EQ(check.hard[0].id, 3u);
    EXPECT_EQ(check.hard[0].kind, "teacher-unavailable");
    EXPECT_EQ(check.hard[0].rule, "Петров П.П.: не работает в понедельник, 1 пара");
    EXPECT_EQ(check.hard[0].where, "понедельник, 1 пара");
    EXPECT_EQ(check.hard[1].id, 0u);
    EXPECT_EQ(check.hard[1].text, "группа ИС-21: не больше 3 пар в день, а в понедельник 4 пары");
    ASSERT_EQ(check.soft.size(), 1u);
    EXPECT_EQ(check.soft[0].id, 4u);
    EXPECT_EQ(check.soft[0].weight, 10u);
    // Breaches are counted by pairs of lessons: slots 0, 1 and 2 give 0–1, 0–2 and 1–2. The third
    // lesson counts although another teacher gives it, because the rule looks at the subject.
    EXPECT_EQ(check.soft[0].count, 3u) << "three pairs of ОАиП's lessons on one day";

    // This rule names no group, so it stands for all of them. It displaces the limit of 3 even
    // though it is weighted and allows more.
    CollegeRule own{5, CollegeKind::GroupMaxPerDay, 20, "", "", "", "", 5, {}};
    EXPECT_EQ(timetable::withDailyLimit({own}, 3).size(), 1u) << "the college's own limit for every group replaces it";
}

TEST(WeekRuleCheck, AnEditIsRefusedForWhatItBreaksAnew) {
    const CollegeRule away{3, CollegeKind::TeacherUnavailable, schedule::rules::HardRule, "Петров П.П.", "", "", "", 0, {{1, 0}, {1, 1}}};
    const CollegeRule soft{4, CollegeKind::TeacherMaxPerDay, 50, "", "", "", "", 1, {}};
    const std::vector<Weeklesson> before{row(1, 1, 0), row(2, 2, 0)};  // already at a pair he is away
    // Three edits of the same week: the second lesson moved onto Monday's second pair, where he is
    // also away; the first moved off its breach to Wednesday; the second moved within Tuesday
    // while the first stays in breach.
    auto movedOnto = before;
    movedOnto[1].Day = 1;
    movedOnto[1].Slot = 1;
    auto movedAway = before;
    movedAway[0].Day = 3;
    auto stays = before;
    stays[1].Slot = 3;
    EXPECT_EQ(timetable::newHardBreach({away, soft}, {}, before, movedOnto, Names, {}),
              "Петров П.П. не работает в понедельник, 2 пара");
    EXPECT_FALSE(timetable::newHardBreach({away, soft}, {}, before, movedAway, Names, {}));
    EXPECT_FALSE(timetable::newHardBreach({away, soft}, {}, before, stays, Names, {})) << "the old breach is no new one";
    // The edit does break the weighted rule, giving teacher 1 two pairs on Monday against a limit
    // of 1, yet no refusal comes back.
    EXPECT_FALSE(timetable::newHardBreach({soft}, {}, before, movedOnto, Names, {})) << "a weighted rule refuses nothing";
}

TEST(WeekRuleCheck, APartsLessonClashesByTheStudentsItShares) {
    const std::vector<schedule::rules::GroupDivisions> divisions{{"ИС-21", {{"Б1", "Б2", "Б3"}}}};
    const struct {
        const char *part, *other;
        bool clash;
    } cases[] = {
        {"Б1", "Б2", false}, {"Б1", "Б1", true}, {"Б1", "A", true}, {"Б3", "", true}, {"A", "B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " / " + c.other);
        // Teachers and rooms differ and the slot is the same, so only shared students can cause a
        // clash. Б1 meets A because brigades and halves divide the same students in different
        // ways.
        const auto clash = timetable::clashIn(row(1, 1, 0, 1, c.part, 1, 1), {row(2, 1, 0, 2, c.other, 2, 2)}, Names, divisions);
        EXPECT_EQ(clash.has_value(), c.clash);
        if (clash) {
            EXPECT_EQ(clash->rfind("у группы ИС-21", 0), 0u) << *clash;
        }
    }
    // A caller that knows no divisions checks as a week of halves has always been checked: two
    // different parts never meet, the whole group meets every part.
    EXPECT_FALSE(timetable::clashIn(row(1, 1, 0, 1, "Б1"), {row(2, 1, 0, 2, "A", 2, 2)}, Names));
    EXPECT_TRUE(timetable::clashIn(row(1, 1, 0, 1, "Б1"), {row(2, 1, 0, 2, "", 2, 2)}, Names));
}

}  // namespace

namespace {

// A part's size comes from its division: 30 students make 10 in each of three brigades and 15 in a
// half. Seats equal to that number are enough, so Б1 fits 10 seats and Б2 does not fit 9.
TEST(WeekRuleCheck, ABrigadeMeetsAsItsShareOfTheGroup) {
    const schedule::rules::GroupDivisions brigades{"ИС-21", {{"Б1", "Б2", "Б3"}}};
    records::Group group;
    group.ID = 1;
    group.Studentsquantity = 30;
    records::Classroom room;
    room.ID = 2;
    const struct {
        const char* part;
        std::uint64_t seats;
        const char* unfit;  // "" fits
    } cases[] = {
        {"Б1", 10, ""},
        {"Б2", 9, "в аудитории 102 9 мест, а на занятии 10 студентов"},
        {"A", 10, "в аудитории 102 10 мест, а на занятии 15 студентов"},
        {"", 29, "в аудитории 102 29 мест, а на занятии 30 студентов"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        room.Placequantity = c.seats;
        const auto unfit = timetable::roomUnfit(row(1, 1, 0, 1, c.part, 1, 2), room, group, false, Names, &brigades);
        EXPECT_EQ(unfit.value_or(""), c.unfit);
    }
}

}  // namespace
