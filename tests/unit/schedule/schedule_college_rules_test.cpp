// The college rules' one definition: each kind against a small week that breaks it and one that
// keeps it (whom the breach names, where, how many times), the rule's words, the refusals of a
// rule's fields, and which parts of a group share students.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/rules/college_rules.hpp"

namespace {

using schedule::rules::Breach;
using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::DaySlot;
using schedule::rules::GroupDivisions;
using schedule::rules::PlacedLesson;

// Days count from 1 for Monday and slots from 0, so at(1, 2, ...) is Monday's third pair, which
// the expected texts call "понедельник, 3 пара". The length comes last so that one-pair lessons
// can omit it. A lesson built here has exactly one teacher, so a pair taught by two people is
// written as two lessons in the same slot.
PlacedLesson at(int day, int slot, const char* group, const char* part, const char* subject, const char* teacher,
                const char* room, int length = 1) {
    // This is positional initialisation: length moves to third place here, ahead of the group,
    // unlike in the parameter list. Reordering the fields of PlacedLesson could swap the
    // neighbouring text values without a compile error.
    return PlacedLesson{day, slot, length, group, part, subject, {teacher}, room};
}

// Sets only what every kind may need. Teacher, group, subject, room and weight keep their
// defaults, and the helpers below fill in whom the rule is about. With nobody named, a per-day
// limit applies to every teacher or every group, while the "unavailable" kinds are refused by
// checkRule.
CollegeRule rule(CollegeKind kind, std::uint64_t figure = 0, std::vector<DaySlot> slots = {}) {
    CollegeRule r;
    r.kind = kind;
    // One number serves as either limit, depending on the kind: checkRule calls it "Max" for
    // TeacherMaxPerDay and "Min" for TeacherMinPerDay and SubjectDaysApart. The "unavailable"
    // kinds are built with 0 here and described by their slots instead.
    r.figure = figure;
    r.slots = std::move(slots);
    return r;
}
// Takes the rule by value and returns the changed copy, so the helpers nest around rule() inside a
// table row.
CollegeRule ofTeacher(CollegeRule r, const char* teacher) { r.teacher = teacher; return r; }
// An empty group or subject means no restriction: ofGroup(..., "") on SubjectDaysApart reads as
// every group and each of its subjects. The subject is overwritten even when the argument is
// omitted.
CollegeRule ofGroup(CollegeRule r, const char* group, const char* subject = "") {
    r.group = group;
    r.subject = subject;
    return r;
}
CollegeRule ofRoom(CollegeRule r, const char* room) { r.room = room; return r; }

// Lists all eleven slots of day 1, from 0 to 10, the full range checkRule accepts for a slot. A
// day covered completely is worded as a weekday, "по понедельникам", whereas a partly covered one
// has its pairs listed.
std::vector<DaySlot> wholeMonday() {
    std::vector<DaySlot> slots;
    for (int s = 0; s < 11; ++s) slots.push_back({1, s});
    return slots;
}

// ИС-21 with brigades beside its halves.
const std::vector<GroupDivisions> Divisions{{"ИС-21", {{"Б1", "Б2", "Б3"}}}};

// Rows are filled by position, so a new field belongs at the end with a default, as breachCount
// has, or every row must change.
struct Case {
    const char* name;
    CollegeRule rule;
    // The two weeks of a row stay close to each other so that the difference shows the rule's
    // edge. With Tuesday's slot 1 closed, a two-pair lesson starting at slot 0 covers slots 0 and
    // 1 and breaks the rule; starting at slot 2 it covers 2 and 3 and keeps it.
    std::vector<PlacedLesson> breaks, keeps;
    // The first breach of `breaks`: whom, where, how many times, the sentence; and how many breaches.
    const char *who, *where;
    // For the limits on pairs, days and windows this is the distance from the limit, not the
    // total. Windows of 1 on Monday (slots 0 and 2) and 2 on Tuesday (slots 0 and 3) make 3, which
    // against a maximum of 1 gives 2. One pair against a minimum of 2 gives 1.
    std::uint64_t count;
    const char* text;
    std::size_t breachCount = 1;
};

// Every row runs its rule alone, so a breach can come only from that rule. In the daily limit row
// Петров has one pair in slot 0, one in slot 1 and a two-pair lesson from slot 2: 4 pairs against
// 2, so the count is 2. Иванов, who shares slot 0, has a single pair and is not reported. Moving
// the long lesson to Tuesday leaves 2 pairs on each day, exactly the limit, which is allowed.
TEST(CollegeRules, EachKindBrokenAndKept) {
    const Case cases[] = {
        {"teacher away the whole Monday", ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, wholeMonday()), "Петров П.П."),
         {at(1, 2, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         {at(2, 2, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(1, 2, "ИС-21", "", "ОАиП", "Иванов И.И.", "101")},
         "Петров П.П.", "понедельник, 3 пара", 1, "Петров П.П. не работает по понедельникам: понедельник, 3 пара"},
        {"teacher away at one pair, a two-pair lesson over it",
         ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, {{2, 1}}), "Петров П.П."),
         {at(2, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101", 2)},
         {at(2, 2, "ИС-21", "", "ОАиП", "Петров П.П.", "101", 2)},
         "Петров П.П.", "вторник, 2 пара", 1, "Петров П.П. не работает во вторник, 2 пара"},
        {"group away: a brigade's lesson is the group's too",
         ofGroup(rule(CollegeKind::GroupUnavailable, 0, {{3, 0}, {3, 1}}), "ИС-21"),
         {at(3, 0, "ИС-21", "Б2", "ОАиП", "Петров П.П.", "101"), at(3, 1, "ИС-21", "A", "БД", "Иванов И.И.", "102")},
         {at(3, 2, "ИС-21", "Б2", "ОАиП", "Петров П.П.", "101"), at(3, 0, "ПК-11", "", "БД", "Иванов И.И.", "102")},
         "ИС-21", "среда, 1 пара", 1, "группа ИС-21 не учится в среду, 1 пара", 2},
        {"room closed", ofRoom(rule(CollegeKind::RoomUnavailable, 0, {{6, 4}}), "101"),
         {at(6, 4, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         {at(6, 4, "ИС-21", "", "ОАиП", "Петров П.П.", "102")},
         "101", "суббота, 5 пара", 1, "аудитория 101 закрыта в субботу, 5 пара"},
        {"every teacher at most 2 a day; a double-staffed pair is one pair of each teacher",
         rule(CollegeKind::TeacherMaxPerDay, 2),
         {at(1, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"), at(1, 0, "ИС-21", "B", "ОАиП", "Иванов И.И.", "102"),
          at(1, 1, "ИС-21", "", "БД", "Петров П.П.", "101"), at(1, 2, "ПК-11", "", "БД", "Петров П.П.", "101", 2)},
         {at(1, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"), at(1, 0, "ИС-21", "B", "ОАиП", "Иванов И.И.", "102"),
          at(1, 1, "ИС-21", "", "БД", "Петров П.П.", "101"), at(2, 2, "ПК-11", "", "БД", "Петров П.П.", "101", 2)},
         "Петров П.П.", "понедельник", 2, "Петров П.П.: не больше 2 пар в день, а в понедельник 4 пары"},
        {"min a day, on a day they teach", ofTeacher(rule(CollegeKind::TeacherMinPerDay, 2), "Петров П.П."),
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101", 2), at(4, 3, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101", 2), at(4, 3, "ИС-21", "", "ОАиП", "Иванов И.И.", "101")},
         "Петров П.П.", "четверг", 1, "Петров П.П.: не меньше 2 пар в день, когда есть пары, а в четверг 1 пара"},
        {"max days", ofTeacher(rule(CollegeKind::TeacherMaxDays, 1), "Петров П.П."),
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(5, 0, "ПК-11", "", "ОАиП", "Петров П.П.", "101")},
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(1, 1, "ПК-11", "", "ОАиП", "Петров П.П.", "101")},
         "Петров П.П.", "", 1, "Петров П.П.: не больше 1 дня в неделю, а за неделю 2 дня"},
        {"max windows over the week", ofTeacher(rule(CollegeKind::TeacherMaxWindows, 1), "Петров П.П."),
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(1, 2, "ИС-21", "", "ОАиП", "Петров П.П.", "101"),
          at(2, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(2, 3, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         {at(1, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(1, 2, "ИС-21", "", "ОАиП", "Петров П.П.", "101"),
          at(2, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101", 2)},
         "Петров П.П.", "", 2, "Петров П.П.: не больше 1 окна в неделю, а за неделю 3 окна"},
        {"every group at most 2 a day: halves and a brigade meet in one student",
         rule(CollegeKind::GroupMaxPerDay, 2),
         {at(2, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"), at(2, 1, "ИС-21", "Б1", "БД", "Иванов И.И.", "102"),
          at(2, 2, "ИС-21", "", "ИН", "Сидоров С.С.", "103")},
         // Two brigades at once and a half later: no student sits more than two.
         {at(2, 0, "ИС-21", "Б1", "ОАиП", "Петров П.П.", "101"), at(2, 0, "ИС-21", "Б2", "БД", "Иванов И.И.", "102"),
          at(2, 1, "ИС-21", "Б3", "ОАиП", "Петров П.П.", "101"), at(2, 2, "ИС-21", "", "ИН", "Сидоров С.С.", "103")},
         "ИС-21", "вторник", 1, "группа ИС-21: не больше 2 пар в день, а во вторник 3 пары"},
        {"a subject's lessons a day apart: a half and the whole group on one day",
         ofGroup(rule(CollegeKind::SubjectDaysApart, 1), "ИС-21", "ОАиП"),
         {at(3, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"), at(3, 3, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         // The two halves on one day meet no common student.
         {at(3, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"), at(3, 1, "ИС-21", "B", "ОАиП", "Петров П.П.", "101"),
          at(4, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101")},
         "ИС-21", "среда", 1, "группа ИС-21: занятия \"ОАиП\" — не больше одного в день, а в среду их 2 занятия"},
        {"every subject two days apart", ofGroup(rule(CollegeKind::SubjectDaysApart, 2), ""),
         {at(1, 0, "ИС-21", "Б1", "ОАиП", "Петров П.П.", "101"), at(2, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101")},
         {at(1, 0, "ИС-21", "Б1", "ОАиП", "Петров П.П.", "101"), at(3, 0, "ИС-21", "A", "ОАиП", "Петров П.П.", "101"),
          at(2, 0, "ИС-21", "", "БД", "Петров П.П.", "101")},
         "ИС-21", "понедельник и вторник", 1,
         "группа ИС-21: занятия \"ОАиП\" — не ближе чем через 2 дня одно от другого, а они в понедельник и во вторник"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule must be valid before its breaches mean anything, so a mistake in a row shows up
        // here with the refusal's reason.
        EXPECT_TRUE(checkRule(c.rule)) << checkRule(c.rule).reason();
        // The streamed message is evaluated only when the expectation fails, which is when the
        // list has an element, so front() is never called on an empty vector.
        EXPECT_TRUE(breaches({c.rule}, Divisions, c.keeps).empty()) << breaches({c.rule}, Divisions, c.keeps).front().text;
        const std::vector<Breach> found = breaches({c.rule}, Divisions, c.breaks);
        // This has to be an ASSERT because the next lines index found[0]. Every row expects at
        // least one breach, so passing it guarantees the element exists. A mismatch ends the whole
        // test, and the later rows do not run.
        ASSERT_EQ(found.size(), c.breachCount);
        // The index is the rule's position in the list given to breaches(), which holds one rule
        // here.
        EXPECT_EQ(found[0].rule, 0u);
        EXPECT_EQ(found[0].who, c.who);
        EXPECT_EQ(found[0].where, c.where);
        EXPECT_EQ(found[0].count, c.count);
        EXPECT_EQ(found[0].text, c.text);
    }
}

TEST(CollegeRules, BreachesComeByRuleThenDayAndSlotAndNameTheirRule) {
    // The slots are given with Thursday before Tuesday, and the week below lists its lessons in
    // that order too. Tuesday coming first in the result therefore shows real sorting by day and
    // slot, not the order of the input.
    const std::vector<CollegeRule> rules{
        ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, {{4, 0}, {2, 5}}), "Петров П.П."),
        rule(CollegeKind::TeacherMaxPerDay, 1),
    };
    // Петров has one pair on each of two days, so the limit of 1 a day never catches him and he
    // appears only under the first rule. Иванов's two pairs on Tuesday break the second.
    const std::vector<PlacedLesson> week{
        at(4, 0, "ИС-21", "", "ОАиП", "Петров П.П.", "101"), at(2, 5, "ИС-21", "", "ОАиП", "Петров П.П.", "101"),
        at(2, 6, "ПК-11", "", "БД", "Иванов И.И.", "102"), at(2, 7, "ПК-11", "", "БД", "Иванов И.И.", "102"),
    };
    const std::vector<Breach> found = breaches(rules, {}, week);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].where, "вторник, 6 пара");
    EXPECT_EQ(found[1].where, "четверг, 1 пара");
    // Иванов's breach is on Tuesday, earlier than Петров's on Thursday, yet it comes last because
    // the rule's position outranks the day.
    EXPECT_EQ(found[2].rule, 1u);
    EXPECT_EQ(found[2].who, "Иванов И.И.");
    // With no rules there is nothing to break, however full the week is.
    EXPECT_TRUE(breaches({}, {}, week).empty());
}

TEST(CollegeRules, TextsForTheOffice) {
    CollegeRule away = ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, wholeMonday()), "Петров П.П.");
    // Two separate Tuesday slots join the whole Monday, so one sentence must carry both wordings:
    // slots 0 and 2 become "1 и 3 пары" after the weekday form.
    away.slots.push_back({2, 0});
    away.slots.push_back({2, 2});
    const struct {
        CollegeRule rule;
        const char* text;
    } cases[] = {
        {away, "Петров П.П.: не работает по понедельникам; во вторник, 1 и 3 пары"},
        {ofGroup(rule(CollegeKind::GroupUnavailable, 0, {{5, 0}}), "ИС-21"), "группа ИС-21: не учится в пятницу, 1 пара"},
        {ofRoom(rule(CollegeKind::RoomUnavailable, 0, {{6, 4}, {6, 5}}), "101"), "аудитория 101: закрыта в субботу, 5 и 6 пары"},
        {ofTeacher(rule(CollegeKind::TeacherMaxPerDay, 4), "Петров П.П."), "Петров П.П.: не больше 4 пар в день"},
        {rule(CollegeKind::TeacherMaxPerDay, 1), "каждый преподаватель: не больше 1 пары в день"},
        {ofTeacher(rule(CollegeKind::TeacherMinPerDay, 2), "Петров П.П."), "Петров П.П.: не меньше 2 пар в день, когда есть пары"},
        {ofTeacher(rule(CollegeKind::TeacherMaxDays, 3), "Петров П.П."), "Петров П.П.: не больше 3 дней в неделю"},
        {ofTeacher(rule(CollegeKind::TeacherMaxWindows, 2), "Петров П.П."), "Петров П.П.: не больше 2 окон в неделю"},
        {ofTeacher(rule(CollegeKind::TeacherMaxWindows, 0), "Петров П.П."), "Петров П.П.: не больше 0 окон в неделю"},
        {ofGroup(rule(CollegeKind::GroupMaxPerDay, 3), "ИС-21"), "группа ИС-21: не больше 3 пар в день"},
        {rule(CollegeKind::GroupMaxPerDay, 3), "каждая группа: не больше 3 пар в день"},
        {ofGroup(rule(CollegeKind::SubjectDaysApart, 1), "ИС-21", "ОАиП"), "группа ИС-21: занятия \"ОАиП\" — не больше одного в день"},
        {ofGroup(rule(CollegeKind::SubjectDaysApart, 5), ""),
         "каждая группа: занятия одной дисциплины — не ближе чем через 5 дней одно от другого"},
    };
    // These are the rule's own words, without any week, so they lack the tail with actual figures
    // that a breach's text adds. The limits 1, 2, 3, 4 and 0 also exercise the different Russian
    // noun endings.
    for (const auto& c : cases) EXPECT_EQ(ruleText(c.rule), c.text);
}

TEST(CollegeRules, KindsByName) {
    // The cast relies on the kinds being numbered from 0 without gaps up to CollegeKindCount.
    for (std::size_t i = 0; i < schedule::rules::CollegeKindCount; ++i) {
        const auto kind = static_cast<CollegeKind>(i);
        ASSERT_FALSE(kindName(kind).empty());
        // The round trip also proves the names distinct: if two kinds shared one, at least one of
        // them would come back as the other. The namespace is spelled out because a text argument
        // does not lead the compiler to it, as the enum does for kindName.
        EXPECT_EQ(schedule::rules::kindNamed(kindName(kind)), kind);
    }
    // The round trip would pass with any set of distinct names, so these two literals pin actual
    // spellings.
    EXPECT_EQ(kindName(CollegeKind::SubjectDaysApart), "subject-days-apart");
    EXPECT_EQ(schedule::rules::kindNamed("teacher-max-per-day"), CollegeKind::TeacherMaxPerDay);
    // The beginning of a valid name is not enough; the whole name must match.
    EXPECT_FALSE(schedule::rules::kindNamed("teacher-max"));
    EXPECT_FALSE(schedule::rules::kindNamed(""));
}

TEST(CollegeRules, FieldsRefusedByName) {
    CollegeRule soft = ofTeacher(rule(CollegeKind::TeacherMaxPerDay, 4), "Петров П.П.");
    // Everything else in this rule is valid, so the weight, one above its top of 100, is the only
    // thing that can be refused.
    soft.weight = 101;
    const struct {
        CollegeRule rule;
        const char* reason;  // "" accepted
    } cases[] = {
        {ofTeacher(rule(CollegeKind::TeacherMaxPerDay, 11), "Т"), ""},
        {ofTeacher(rule(CollegeKind::TeacherMaxPerDay, 0), "Т"), "поле \"Max\": от 1 до 11"},
        {ofTeacher(rule(CollegeKind::TeacherMaxPerDay, 12), "Т"), "поле \"Max\": от 1 до 11"},
        {ofTeacher(rule(CollegeKind::TeacherMinPerDay, 0), "Т"), "поле \"Min\": от 1 до 11"},
        {ofTeacher(rule(CollegeKind::TeacherMaxDays, 7), "Т"), "поле \"Max\": от 1 до 6"},
        {ofTeacher(rule(CollegeKind::TeacherMaxWindows, 0), "Т"), ""},
        {ofTeacher(rule(CollegeKind::TeacherMaxWindows, 55), "Т"), "поле \"Max\": от 0 до 54"},
        {rule(CollegeKind::GroupMaxPerDay, 0), "поле \"Max\": от 1 до 11"},
        {rule(CollegeKind::SubjectDaysApart, 6), "поле \"Min\": от 1 до 5"},
        {soft, "поле \"Weight\": от 1 до 100"},
        {rule(CollegeKind::TeacherUnavailable, 0, {{1, 0}}), "поле \"IDTeacher\": нужен преподаватель"},
        {rule(CollegeKind::GroupUnavailable, 0, {{1, 0}}), "поле \"IDGroup\": нужна группа"},
        {rule(CollegeKind::RoomUnavailable, 0, {{1, 0}}), "поле \"IDClassroom\": нужна аудитория"},
        {ofTeacher(rule(CollegeKind::TeacherUnavailable), "Т"), "поле \"Slots\": нужна хотя бы одна пара"},
        {ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, {{7, 0}}), "Т"), "поле \"Slots\": день от 1 до 6 и пара от 0 до 10, а не 7 и 0"},
        {ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, {{1, 11}}), "Т"), "поле \"Slots\": день от 1 до 6 и пара от 0 до 10, а не 1 и 11"},
        {ofTeacher(rule(CollegeKind::TeacherUnavailable, 0, {{6, 10}}), "Т"), ""},
    };
    // The rows sit on the edges of each range: 11 pairs a day pass while 0 and 12 are refused, and
    // day 6 with slot 10 passes while day 7 or slot 11 is refused. Zero is refused as a daily
    // limit but accepted for windows, where it means none at all.
    for (const auto& c : cases) {
        const auto checked = checkRule(c.rule);
        // An accepted rule has an empty reason, so one comparison covers both outcomes. The rule's
        // text is added on failure to identify the row.
        EXPECT_EQ(checked.reason(), c.reason) << ruleText(c.rule);
    }
}

TEST(CollegeRules, PartsShareStudents) {
    // Two declared divisions are needed to tell parts of one division, which exclude each other,
    // from parts of different ones, which may meet in one student. The halves "A" and "B" are not
    // declared here, yet they behave as a division of their own.
    const GroupDivisions group{"ИС-21", {{"Б1", "Б2", "Б3"}, {"П1", "П2"}}};
    const struct {
        const char *a, *b;
        bool share;
    } cases[] = {
        {"", "", true},   {"", "A", true},    {"Б2", "", true},    // the whole group holds every part
        {"A", "A", true}, {"Б1", "Б1", true},                      // a part shares with itself
        {"A", "B", false}, {"Б1", "Б3", false}, {"П1", "П2", false},  // parts of one division never
        {"A", "Б1", true}, {"Б2", "П1", true}, {"B", "П2", true},     // of different divisions always
        {"Х", "A", true},                                          // a part no division declares holds anyone
    };
    for (const auto& c : cases) {
        // Each pair is asked in both orders, since sharing students cannot depend on which part is
        // named first.
        EXPECT_EQ(shareStudents(group, c.a, c.b), c.share) << c.a << " / " << c.b;
        EXPECT_EQ(shareStudents(group, c.b, c.a), c.share) << c.b << " / " << c.a;
    }
    // A group with no declared divisions: only its halves part.
    const GroupDivisions plain{"ПК-11", {}};
    EXPECT_FALSE(shareStudents(plain, "A", "B"));
    // An empty part is the whole group, so it still overlaps a half when no divisions are
    // declared.
    EXPECT_TRUE(shareStudents(plain, "A", ""));
}

}  // namespace
