// A part's load row and one of several pairs a lesson: what the generator's input asks of the
// search for them, how the report counts and explains them, and the lesson form the week is
// answered and saved in.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "timetable/generator_input.hpp"
#include "timetable/lesson_form.hpp"
#include "timetable/week_report.hpp"

namespace {

// ИС-23, 30 students, with brigades Б1–Б3; semester 1 of 17 weeks; three teachers, two rooms.
timetable::College college() {
    timetable::College c;
    c.semesters = {{1, 17}};
    c.groups = {{3, 0, 2026, 0, "ИС-23", 30}};
    c.subjects = {{}, {}, {}};
    c.subjects[0].ID = 1;
    c.subjects[0].Shortname = "Матем.";
    c.subjects[1].ID = 2;
    c.subjects[1].Shortname = "Сети";
    c.subjects[2].ID = 3;
    c.subjects[2].Shortname = "Стат.";
    for (std::uint64_t id : {1, 2, 3}) {
        records::Teacher t;
        t.ID = id;
        t.Surname = "Т" + std::to_string(id);
        t.IDClassroom = id == 2 ? 2 : 1;
        c.teachers.push_back(t);
    }
    c.classrooms = {{}, {}};
    c.classrooms[0].ID = 1;
    c.classrooms[0].Name = "101";
    c.classrooms[1].ID = 2;
    c.classrooms[1].Name = "Лаб";
    c.classrooms[1].Iscomputer = true;
    c.setup.divisions = {{1, 3, "Бригады", "Б1,Б2,Б3"}};
    return c;
}

records::Subjectofgroup row(std::uint64_t id, std::uint64_t subject, std::uint64_t teacher, std::uint64_t perWeek,
                            std::optional<std::uint64_t> length, std::optional<std::string> part) {
    records::Subjectofgroup r;
    r.ID = id;
    r.IDGroup = 3;
    r.IDSubject = subject;
    r.IDTeacher = teacher;
    r.IDSemester = 1;
    r.Hoursquantity = 68;
    r.Lessonsperweek = perWeek;
    r.Pairslength = length;
    r.Part = std::move(part);
    return r;
}

TEST(PartLessons, APartsRowOrALongRowIsTheSearchsAndTheRestStaysTheDayPlacements) {
    timetable::College c = college();
    c.load = {row(1, 1, 1, 2, std::nullopt, std::nullopt), row(2, 2, 2, 4, 2, "Б1"), row(3, 3, 3, 3, 2, ""),
              row(4, 1, 3, 2, std::nullopt, "A")};
    c.load[1].Iscomputerpractice = true;
    c.load[1].IDSecondteacher = 1;
    const auto input = timetable::generatorInput(c);
    ASSERT_TRUE(input) << input.reason();
    ASSERT_TRUE(input->groups.contains("ИС-23"));
    EXPECT_EQ(input->groups.at("ИС-23").Subjects.size(), 1u) << "only the whole group's row of one pair";
    EXPECT_EQ(input->asked.size(), 1u);
    ASSERT_EQ(input->partLessons.size(), 3u);
    const schedule::PartLesson& brigade = input->partLessons[0];
    EXPECT_EQ(brigade.part, "Б1");
    EXPECT_EQ(brigade.length, 2);
    EXPECT_EQ(brigade.lessons, 2u) << "four pairs a week in lessons of two";
    // A second teacher takes half B of a whole group's lesson; a brigade has no halves, and a saved
    // lesson holds one teacher, so the brigade's lessons are its first teacher's, whole.
    EXPECT_EQ(brigade.teacher2, "") << "a part's row takes no second teacher";
    EXPECT_EQ(brigade.students, 10u) << "a brigade of three of 30";
    EXPECT_TRUE(brigade.computerRoom);
    const schedule::PartLesson& whole = input->partLessons[1];
    EXPECT_EQ(whole.part, "");
    EXPECT_EQ(whole.lessons, 2u) << "three pairs in lessons of two: ⌈3/2⌉";
    EXPECT_EQ(whole.students, 30u);
    const schedule::PartLesson& half = input->partLessons[2];
    EXPECT_EQ(half.part, "A");
    EXPECT_EQ(half.length, 1);
    EXPECT_EQ(half.students, 15u);
    ASSERT_EQ(input->divisions.size(), 1u);
    EXPECT_EQ(input->divisions[0].divisions, (std::vector<std::vector<std::string>>{{"Б1", "Б2", "Б3"}}));

    // A part the group does not have, and one subject twice for one part, are refused naming the rows.
    const struct {
        records::Subjectofgroup extra;
        const char* error;
    } refused[] = {
        {row(9, 3, 3, 2, std::nullopt, "Б4"), "строка нагрузки №9: у группы «ИС-23» нет части «Б4»"},
        {row(9, 2, 3, 2, std::nullopt, "Б1"), "строки нагрузки №2 и №9: дисциплина «Сети» дважды у группы «ИС-23» (часть «Б1»)"},
    };
    for (const auto& r : refused) {
        timetable::College broken = c;
        broken.load.push_back(r.extra);
        const auto failed = timetable::generatorInput(broken);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.reason().rfind(r.error, 0), 0u) << failed.reason();
    }
}

// The report counts a part lesson in the search's lessons (a half's lessons of the whole group's
// row are not its own), takes the search's reason by its part and length, and names the rule.
TEST(PartLessons, TheReportCountsAndExplainsThemByPartAndLength) {
    timetable::GeneratorInput input;
    input.partLessons = {{"ИС-23", "Б1", "Сети", "Т2", "", true, 10, 2, 2}, {"ИС-23", "A", "Матем.", "Т3", "", false, 15, 3, 1}};
    schedule::WeekList week(7);
    schedule::Row halves{{"Матем.", "Физ."}, {"Т1", "Т2"}, {"101", "102"}};  // the whole group's row, by halves
    week[0].push_back({1, "ИС-23", std::vector<schedule::Row>(11)});
    week[0][0].Table[0] = halves;

    schedule::RepairResult repair;
    const auto placed = [](int slot, const char* part, const char* subject, int length) {
        return schedule::rules::PlacedLesson{1, slot, length, "ИС-23", part, subject, {"Т"}, "101"};
    };
    repair.lessons = {placed(0, "A", "Матем.", 1), placed(1, "A", "Матем.", 1), placed(2, "Б1", "Сети", 2)};
    schedule::Unplaced why;
    why.group = "ИС-23";
    why.subject = "Сети";
    why.part = "Б1";
    why.length = 2;
    why.reason = "Т2 не работает по понедельникам";
    why.rule = 1;
    repair.unplaced = {why};
    const std::vector<schedule::rules::CollegeRule> rules(2, schedule::rules::CollegeRule{});
    std::vector<schedule::rules::CollegeRule> withIds = rules;
    withIds[1].id = 42;

    std::vector<timetable::ReportEntry> report{{"ИС-23", "Матем.", 4, 4, ""}, {"ИС-24", "Физ.", 2, 2, ""}};
    timetable::reportPartLessons(report, input, &repair, week);
    timetable::explainByRepair(report, repair, withIds);
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0].part, std::nullopt) << "the whole row's entry first, as it was";
    EXPECT_EQ(report[1].part, std::optional<std::string>("A"));
    EXPECT_EQ(report[1].placed, 1u) << "two half A lessons of Матем., one of them the whole row's";
    EXPECT_EQ(report[1].reason, "поиск не нашёл для них места");
    EXPECT_EQ(report[2].part, std::optional<std::string>("Б1"));
    EXPECT_EQ(report[2].placed, 1u);
    EXPECT_EQ(report[2].reason, "Т2 не работает по понедельникам");
    EXPECT_EQ(report[2].rule, std::optional<std::uint64_t>(42));
    EXPECT_EQ(report[3].group, "ИС-24");

    std::string out;
    timetable::appendReport(out, {report[2]});
    EXPECT_EQ(out, R"([{"group":"ИС-23","subject":"Сети","asked":2,"placed":1,"reason":"Т2 не работает по понедельникам",)"
                   R"("part":"Б1","length":2,"rule":42}])");
    out.clear();
    timetable::appendRepair(out, repair, withIds);
    EXPECT_NE(out.find(R"("impossible":false,"part":"Б1","length":2,"rule":42})"), std::string::npos) << out;

    // Without the search nothing of them is placed, and the reason says who places them.
    std::vector<timetable::ReportEntry> plain;
    timetable::reportPartLessons(plain, input, nullptr, week);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].placed, 0u);
    EXPECT_NE(plain[0].reason.find("ставит только поиск"), std::string::npos);
}

// The lesson form: the week's rows as lessons (the same halves one lesson of the whole group), by
// ids; read back from a request and stored a row per pair.
TEST(LessonForm, TheWeeksRowsAreLessonsAndALessonOfSeveralPairsIsARowPerPair) {
    schedule::WeekList week(7);
    week[2].push_back({3, "ИС-23", std::vector<schedule::Row>(11)});
    week[2][0].Table[1] = schedule::Row{{"Матем.", "Матем."}, {"Т1", "Т1"}, {"101", "101"}};
    week[2][0].Table[2] = schedule::Row{{"Матем.", ""}, {"Т1", ""}, {"", ""}};
    timetable::IdsByName ids;
    ids.groups = {{"ИС-23", 3}};
    ids.subjects = {{"Матем.", 1}};
    ids.teachers = {{"Т1", 7}};
    ids.rooms = {{"101", 5}};
    const auto lessons = timetable::formOf(timetable::placedOfWeek(week), ids);
    EXPECT_EQ(lessons, (std::vector<timetable::FormLesson>{{3, 1, 1, 3, "", 1, 7, 5}, {3, 2, 1, 3, "A", 1, 7, 0}}));
    std::string out;
    timetable::appendLessons(out, {lessons[0]});
    EXPECT_EQ(out, R"([{"Day":3,"Slot":1,"Length":1,"IDGroup":3,"Subgroup":"","IDSubject":1,"IDTeacher":7,"IDClassroom":5}])");

    const auto read = timetable::readLessons(boost::json::parse(
        R"([{"Day":2,"Slot":3,"Length":3,"IDGroup":3,"Subgroup":"Б2","IDSubject":1,"IDTeacher":7,"IDClassroom":5},)"
        R"({"Day":1,"Slot":0,"IDGroup":3,"IDSubject":1,"IDTeacher":7}])"));
    ASSERT_TRUE(read) << read.reason();
    const auto rows = timetable::storedRows(*read);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].Slot, 3 + i);
        EXPECT_EQ(rows[i].Subgroup, "Б2");
        EXPECT_EQ(rows[i].IDClassroom, 5u);
    }
    EXPECT_EQ(rows[3].Slot, 0u);
    EXPECT_EQ(rows[3].Subgroup, "");
    EXPECT_EQ(rows[3].IDClassroom, 0u) << "no room given";
}

}  // namespace
