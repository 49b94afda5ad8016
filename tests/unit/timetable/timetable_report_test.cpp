// The week's report: what each group and subject asked and got, counted in the week, and the
// reason found in the week for what is missing.

#include <gtest/gtest.h>

#include "schedule/russian_numbers.hpp"
#include "timetable/group_overload.hpp"
#include "timetable/week_report.hpp"

namespace {

using schedule::Row;

// A college of one group "Г" (unsplit) with one subject "Матем." of teacher "Т1" in room "101",
// two pairs a week, and a second group "Х" that only ever occupies teachers and rooms.
struct Fixture {
    timetable::GeneratorInput input;
    schedule::WeekList week = schedule::WeekList(7);

    Fixture() {
        schedule::Subject math;
        math.Name = "Матем.";
        math.Teacher = "Т1";
        math.SaveWeek = 2;
        math.Lessons.Theory = 10;
        math.Lessons.Practice = {10, 10};
        math.Lessons.Week = {2, 2};
        input.groups["Г"] = schedule::Group{"Г", 10, {{"Матем.", math}}};
        input.teachers["Т1"] = schedule::Teacher{"Т1", {{"101", false}}};
        input.asked.push_back({"Г", "Матем.", 4, 2, 20});
        for (std::size_t d = 0; d < 6; ++d)
            for (const char* group : {"Г", "Х"})
                week[d].push_back(schedule::Schedule{static_cast<schedule::DayType>(d + 1), group, std::vector<Row>(11)});
    }
    std::vector<Row>& table(std::size_t day, std::size_t group) { return week[day][group].Table; }
    // Fills every slot of every day of "Х" with this teacher and room.
    void occupy(const std::string& teacher, const std::string& room) {
        for (std::size_t d = 0; d < 6; ++d)
            for (Row& row : table(d, 1)) row = Row{{"Физ.", "Физ."}, {teacher, teacher}, {room, room}};
    }
    timetable::ReportEntry only() {
        const auto report = timetable::weekReport(input, week);
        EXPECT_EQ(report.size(), 1u);
        return report.empty() ? timetable::ReportEntry{} : report[0];
    }
};

Row lesson(const std::string& subject, int halves = 2) {
    Row row{{subject, halves == 2 ? subject : ""}, {"Т1", halves == 2 ? "Т1" : ""}, {"101", halves == 2 ? "101" : ""}};
    return row;
}

TEST(WeekReport, PlacedCountsEachSubgroupsCell) {
    Fixture f;
    f.table(0, 0)[0] = lesson("Матем.");
    f.table(2, 0)[1] = lesson("Матем.", 1);
    f.table(2, 0)[2] = lesson("Физ.");  // another subject's lesson is not counted
    const auto entry = f.only();
    EXPECT_EQ(entry.group, "Г");
    EXPECT_EQ(entry.subject, "Матем.");
    EXPECT_EQ(entry.asked, 4u);
    EXPECT_EQ(entry.placed, 3u);
    EXPECT_FALSE(entry.reason.empty());

    f.table(3, 0)[0] = lesson("Матем.", 1);
    EXPECT_EQ(f.only().placed, 4u);
    EXPECT_EQ(f.only().reason, "") << "nothing missing, nothing to explain";
}

TEST(WeekReport, ReasonsNameWhatBlockedTheMissingLessons) {
    const struct {
        const char* what;
        void (*arrange)(Fixture&);
        const char* reason;  // the start of the reason
    } cases[] = {
        {"every day of the group already has three pairs",
         [](Fixture& f) {
             for (std::size_t d = 0; d < 6; ++d)
                 for (std::size_t s = 0; s < 3; ++s) f.table(d, 0)[s] = lesson("Физ.");
         },
         "у группы нет свободных пар"},
        {"the teacher teaches elsewhere in every slot", [](Fixture& f) { f.occupy("Т1", "999"); },
         "преподаватель Т1 занят во всех свободных парах группы"},
        {"the teacher's rooms are taken in every slot", [](Fixture& f) { f.occupy("Т2", "101"); },
         "аудитории преподавателя Т1 заняты"},
        {"a slot was free for both: the day's rules decided", [](Fixture&) {}, "правила дня"},
        {"the teacher has no room",
         [](Fixture& f) { f.input.teachers["Т1"].Cabinets.clear(); },
         "у преподавателя Т1 нет аудитории"},
        {"computer practice without a computer room",
         [](Fixture& f) { f.input.groups["Г"].Subjects["Матем."].IsComputer = true; },
         "у преподавателя Т1 нет компьютерного класса"},
        {"a second teacher without a room",
         [](Fixture& f) {
             f.input.groups["Г"].Subjects["Матем."].Teacher2 = "Т2";
             f.input.teachers["Т2"] = schedule::Teacher{"Т2", {}};
         },
         "у второго преподавателя Т2 нет аудитории"},
        {"both halves at once with a second teacher who shares the only room",
         [](Fixture& f) {
             f.input.groups["Г"].Quantity = 25;
             f.input.groups["Г"].Subjects["Матем."].Teacher2 = "Т2";
             f.input.teachers["Т2"] = schedule::Teacher{"Т2", {{"101", false}}};
         },
         "аудитории преподавателей Т1 и Т2 заняты"},
        {"the teacher's room holds fewer than the group",
         [](Fixture& f) { f.input.teachers["Т1"].Cabinets[0].Seats = 9; }, "у преподавателя Т1 нет аудитории на 10 мест"},
        {"a room of the group's size holds it", [](Fixture& f) { f.input.teachers["Т1"].Cabinets[0].Seats = 10; },
         "правила дня"},
        {"the second teacher's room holds fewer than a half (rounded up)",
         [](Fixture& f) {
             f.input.groups["Г"].Quantity = 25;
             f.input.groups["Г"].Subjects["Матем."].Teacher2 = "Т2";
             f.input.teachers["Т2"] = schedule::Teacher{"Т2", {{"102", false, 12}}};
         },
         "у второго преподавателя Т2 нет аудитории на 13 мест"},
        {"no pairs this week", [](Fixture& f) { f.input.asked[0] = {"Г", "Матем.", 0, 0, 20}; },
         "норма пар в неделю равна нулю"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.arrange(f);
        const auto entry = f.only();
        EXPECT_EQ(entry.placed, 0u);
        EXPECT_EQ(entry.reason.rfind(c.reason, 0), 0u) << entry.reason;
    }
}

// The reasons and the overload are told by the week's rules the input carries, not by the
// office's figures: two pairs a day fill a day under a limit of two, one open slot a day fills it.
TEST(WeekReport, ReasonsFollowTheRulesOfTheInput) {
    using schedule::rules::Kind;
    const auto ruleSet = [](std::vector<schedule::rules::Rule> list) { return *schedule::rules::RuleSet::of(list); };
    const struct {
        const char* what;
        schedule::rules::RuleSet rules;
        const char* reason;  // the start of the reason
        std::uint64_t fits;
    } cases[] = {
        {"the office's week: a third pair is open", schedule::rules::defaults(), "правила дня", 18},
        {"two a day", ruleSet({{Kind::MostADay, schedule::rules::Hard, {2}}}),
         "у группы нет свободных пар: не более 2 пары в день", 12},
        {"only the first two slots open", ruleSet({{Kind::OpenSlots, schedule::rules::Hard, {3, 3, 3, 3, 3, 3}}}),
         "у группы нет свободных пар", 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.input.rules = c.rules;
        for (std::size_t d = 0; d < 6; ++d)
            for (std::size_t s = 0; s < 2; ++s) f.table(d, 0)[s] = lesson("Физ.");
        const auto entry = f.only();
        EXPECT_EQ(entry.reason.rfind(c.reason, 0), 0u) << entry.reason;

        f.input.asked[0] = {"Г", "Матем.", 40, 20, 100};
        const auto overloads = timetable::overloadedGroups(f.input);
        EXPECT_EQ(overloads.empty() ? 0 : overloads[0].fits, c.fits > 20 ? 0 : c.fits);
    }
}

TEST(WeekReport, WrittenAsJsonInOrder) {
    std::string out;
    timetable::appendReport(out, {{"ИС-21", "A\"B", 4, 2, "причина"}, {"ИС-22", "Матем.", 2, 2, ""}});
    EXPECT_EQ(out,
              R"([{"group":"ИС-21","subject":"A\"B","asked":4,"placed":2,"reason":"причина"},)"
              R"({"group":"ИС-22","subject":"Матем.","asked":2,"placed":2,"reason":""}])");
}

// The noun agrees with its number across the tens and hundreds where Russian changes it.
TEST(RussianNumbers, TheNounTakesTheFormItsNumberAsks) {
    const struct {
        std::uint64_t n;
        const char* pairs;
    } cases[] = {
        {0, "0 пар"},     {1, "1 пара"},     {2, "2 пары"},     {4, "4 пары"},       {5, "5 пар"},
        {11, "11 пар"},   {12, "12 пар"},    {14, "14 пар"},    {18, "18 пар"},      {21, "21 пара"},
        {22, "22 пары"},  {25, "25 пар"},    {101, "101 пара"}, {111, "111 пар"},    {112, "112 пар"},
        {1004, "1004 пары"}, {18446744073709551615u, "18446744073709551615 пар"},
    };
    for (const auto& c : cases) EXPECT_EQ(schedule::countOf(c.n, schedule::PairNoun), c.pairs);
    EXPECT_EQ(schedule::countOf(32, schedule::LessonNoun), "32 занятия");
    EXPECT_EQ(schedule::countOf(1, schedule::LessonNoun), "1 занятие");
    EXPECT_EQ(schedule::countOf(15, schedule::LessonNoun), "15 занятий");
    EXPECT_EQ(schedule::countOf(21, schedule::SeatNoun), "21 место");
    EXPECT_EQ(schedule::countOf(23, schedule::StudentNoun), "23 студента");
}

// A group asking more pairs a week than a group half can sit is named once with its numbers,
// whatever subjects it asks them for; its short entries point at that line, other groups' keep
// their own reasons. A subject asks at most what the semester has left of it.
TEST(GroupOverload, AGroupAskingMoreThanItsWeekHoldsIsTheCause) {
    timetable::GeneratorInput input;
    input.asked = {
        {"ИС-24", "Матем.", 16, 8, 100}, {"ИС-24", "Физ.", 14, 7, 100}, {"ИС-24", "Хим.", 12, 6, 100},
        {"ИС-25", "Матем.", 36, 18, 100},                                 // exactly a week: fits
        {"ЭК-23", "Матем.", 6, 10, 3}, {"ЭК-23", "Физ.", 30, 16, 15},   // 3 + 15 = 18 left: fits
    };
    const auto overloads = timetable::overloadedGroups(input);
    ASSERT_EQ(overloads.size(), 1u);
    EXPECT_EQ(timetable::overloadText(overloads[0]), "ИС-24: 21 пара в неделю, а в неделе помещается 18");

    std::vector<timetable::ReportEntry> report = {
        {"ИС-24", "Матем.", 16, 16, ""}, {"ИС-24", "Физ.", 14, 10, "у подгруппы А 21 пар"},
        {"ИС-25", "Матем.", 36, 30, "аудитории заняты"},
    };
    timetable::blameOverloads(report, overloads);
    EXPECT_EQ(report[0].reason, "") << "a subject placed whole is not blamed";
    EXPECT_EQ(report[1].reason, "полная неделя невозможна: у группы больше пар, чем помещается в неделю (см. выше)");
    EXPECT_EQ(report[2].reason, "аудитории заняты");

    std::string out;
    timetable::appendOverloads(out, overloads);
    EXPECT_EQ(out, R"([{"group":"ИС-24","asked":21,"fits":18,"text":"ИС-24: 21 пара в неделю, а в неделе помещается 18"}])");
}

}  // namespace
