// The college's rules over a saved week, over real HTTP against a real database: each rule × the
// week that breaks it, through the check of the saved week (GET /api/weeks/<id>/check) and through
// the hand edit that would break it (409 naming the rule and whom); a weighted rule is counted and
// refuses nothing; a brigade's lesson clashes by the students it shares. Rules and divisions are
// entered as the office enters them, through /api/constraints/ and /api/divisions/.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

class WeekRules : public SharedServerTest<WeekRules> {
public:
    static constexpr const char* database = "c30_week_rules";

protected:
    // Semester 1: ИС-21 (18 students) with brigades, ПК-11 (18) whose ОАиП comes two pairs at a time.
    void prepare() override {
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM `group`; DELETE FROM subjectofgroup;"
            "DELETE FROM subject; DELETE FROM semester; DELETE FROM teacherroom; DELETE FROM savedweek;"
            "DELETE FROM weeklesson; DELETE FROM weekedit; DELETE FROM collegerule; DELETE FROM division;"
            "DELETE FROM college; DELETE FROM groupsemester;"
            "INSERT INTO semester (id, weeksquantity) VALUES (1, 17);"
            "INSERT INTO classroom (id, name, iscomputer, placequantity) VALUES (1, '101', 1, 30), (2, '102', 1, 30), (3, '103', 1, 30);"
            "INSERT INTO teacher (id, surname, name, patronymic) VALUES (1, 'Петров', 'Пётр', 'Петрович'),"
            " (2, 'Иванов', 'Иван', 'Иванович'), (3, 'Сидоров', 'Семён', 'Семёнович');"
            "INSERT INTO subject (id, name, shortname, id_stype) VALUES (1, 'Программирование', 'ОАиП', 1), (2, 'Базы данных', 'БД', 1);"
            "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES (1, 'ИС-21', 18), (2, 'ПК-11', 18);"
            "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity, pairslength) VALUES"
            " (1, 1, 1, 1, 1, 68, NULL), (2, 2, 1, 2, 1, 68, NULL), (3, 1, 2, 1, 1, 68, 2);");
        const Reply division = server->call(
            {"POST", "/api/divisions/", R"({"IDGroup":1,"Name":"Бригады","Parts":["Б1","Б2","Б3"]})", WithToken});
        ASSERT_EQ(division.status, 201) << division.body;
    }

    // The college's one rule from now on, `fields` its members after "Kind": the rule's ID.
    static std::int64_t rule(const std::string& kind, const std::string& fields, bool hard = true) {
        server->database->exec("DELETE FROM collegerule");
        const std::string body = R"({"Kind":")" + kind + "\"," + fields + (hard ? "" : R"(,"Hard":false,"Weight":9)") + "}";
        const Reply added = server->call({"POST", "/api/constraints/", body, WithToken});
        EXPECT_EQ(added.status, 201) << body << " → " << added.body;
        return added.status == 201 ? boost::json::parse(added.body).at("ID").as_int64() : 0;
    }

    // A week saved as the generation answers it, by POST /api/weeks/: its id.
    static std::string saved(const boost::json::value& week) {
        const boost::json::object body{{"title", "Неделя"}, {"monday", "2027-01-11"}, {"semester", 1}, {"week", week}};
        const Reply reply = server->call({"POST", "/api/weeks/", boost::json::serialize(body), WithToken});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return std::to_string(boost::json::parse(reply.body).at("ID").as_int64());
    }

    static boost::json::object check(const std::string& week) {
        const Reply reply = server->get("/api/weeks/" + week + "/check");
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        return boost::json::parse(reply.body).as_object();
    }
};

struct Lesson {
    std::size_t day;  // 0 is Monday
    std::size_t slot;
    std::string group, subject, teacher, room;
};

// The week in the generation's form: each lesson a group's table of its own, of the whole group.
boost::json::value weekOf(const std::vector<Lesson>& lessons) {
    boost::json::array days(7, boost::json::array());
    for (const Lesson& l : lessons) {
        boost::json::array table;
        for (std::size_t s = 0; s < 11; ++s) {
            const bool here = s == l.slot;
            const auto both = [&](const std::string& text) { return boost::json::array{here ? text : "", here ? text : ""}; };
            table.push_back(boost::json::object{{"Subject", both(l.subject)}, {"Teacher", both(l.teacher)}, {"Cabinet", both(l.room)}});
        }
        days[l.day].as_array().push_back(boost::json::object{{"Group", l.group}, {"Table", table}});
    }
    return days;
}

const Lesson OaipMonday{0, 1, "ИС-21", "ОАиП", "Петров П.П.", "101"};
const Lesson DbWednesday1{2, 1, "ИС-21", "БД", "Иванов И.И.", "102"};
const Lesson DbWednesday2{2, 2, "ИС-21", "БД", "Иванов И.И.", "102"};
// The week that keeps every rule below: ОАиП on Monday, two pairs of БД on Wednesday.
const std::vector<Lesson> Kept{OaipMonday, DbWednesday1, DbWednesday2};

std::vector<Lesson> keptAnd(std::vector<Lesson> more, bool withoutSecondDb = false) {
    std::vector<Lesson> week{OaipMonday, DbWednesday1};
    if (!withoutSecondDb) week.push_back(DbWednesday2);
    week.insert(week.end(), more.begin(), more.end());
    return week;
}

std::string fridayWhole() {
    std::string slots;
    for (int s = 0; s < 11; ++s) slots += (s ? "," : "") + std::string(R"({"Day":5,"Slot":)") + std::to_string(s) + "}";
    return "[" + slots + "]";
}

// Each rule as the office enters it, a week that breaks it, and the breach the check names; then
// the edit of the kept week (lessons 1 Monday ОАиП, 2 and 3 Wednesday's БД) that would break it
// and the refusal.
struct RuleCase {
    const char* kind;
    std::string fields;  // the rule's members after "Kind"
    std::vector<Lesson> breaking;
    const char *who, *where, *text;
    const char *method, *target, *edit;
    std::int64_t softCount = 1;  // of the edit let through when the rule is weighed
};

const RuleCase Rules[] = {
    {"teacher-unavailable", R"("IDTeacher":1,"Slots":)" + fridayWhole(), keptAnd({{4, 2, "ИС-21", "ОАиП", "Петров П.П.", "101"}}),
     "Петров П.П.", "пятница, 3 пара", "Петров П.П. не работает по пятницам: пятница, 3 пара",
     "PATCH", "/lessons/1", R"({"Version":1,"Day":5,"Slot":2})"},
    {"group-unavailable", R"("IDGroup":1,"Slots":[{"Day":2,"Slot":0}])", keptAnd({{1, 0, "ИС-21", "ОАиП", "Петров П.П.", "101"}}),
     "ИС-21", "вторник, 1 пара", "группа ИС-21 не учится во вторник, 1 пара",
     "POST", "/lessons/", R"({"Version":1,"Day":2,"Slot":0,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})"},
    {"room-unavailable", R"("IDClassroom":2,"Slots":[{"Day":4,"Slot":0}])", keptAnd({{3, 0, "ПК-11", "БД", "Иванов И.И.", "102"}}),
     "102", "четверг, 1 пара", "аудитория 102 закрыта в четверг, 1 пара",
     "PATCH", "/lessons/1", R"({"Version":1,"Day":4,"Slot":0,"IDClassroom":2})"},
    {"teacher-max-per-day", R"("IDTeacher":1,"Max":1)", keptAnd({{0, 2, "ИС-21", "ОАиП", "Петров П.П.", "101"}}),
     "Петров П.П.", "понедельник", "Петров П.П.: не больше 1 пары в день, а в понедельник 2 пары",
     "POST", "/lessons/", R"({"Version":1,"Day":1,"Slot":2,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})"},
    {"teacher-min-per-day", R"("IDTeacher":2,"Min":2)", keptAnd({}, true),
     "Иванов И.И.", "среда", "Иванов И.И.: не меньше 2 пар в день, когда есть пары, а в среду 1 пара",
     "PATCH", "/lessons/3", R"({"Version":1,"Day":4})", 2},
    {"teacher-max-days", R"("IDTeacher":1,"Max":1)", keptAnd({{3, 1, "ПК-11", "БД", "Петров П.П.", "101"}}),
     "Петров П.П.", "", "Петров П.П.: не больше 1 дня в неделю, а за неделю 2 дня",
     "POST", "/lessons/", R"({"Version":1,"Day":4,"Slot":1,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})"},
    {"teacher-max-windows", R"("IDTeacher":2,"Max":0)", keptAnd({{2, 3, "ИС-21", "БД", "Иванов И.И.", "102"}}, true),
     "Иванов И.И.", "", "Иванов И.И.: не больше 0 окон в неделю, а за неделю 1 окно",
     "PATCH", "/lessons/3", R"({"Version":1,"Slot":3})"},
    {"group-max-per-day", R"("IDGroup":1,"Max":2)", keptAnd({{2, 3, "ИС-21", "ОАиП", "Петров П.П.", "101"}}),
     "ИС-21", "среда", "группа ИС-21: не больше 2 пар в день, а в среду 3 пары",
     "POST", "/lessons/", R"({"Version":1,"Day":3,"Slot":3,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})"},
    {"subject-days-apart", R"("IDGroup":1,"IDSubject":1,"Min":2)", keptAnd({{1, 1, "ИС-21", "ОАиП", "Петров П.П.", "101"}}),
     "ИС-21", "понедельник и вторник",
     "группа ИС-21: занятия \"ОАиП\" — не ближе чем через 2 дня одно от другого, а они в понедельник и во вторник",
     "POST", "/lessons/", R"({"Version":1,"Day":2,"Slot":1,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})"},
};

TEST_F(WeekRules, TheCheckOfASavedWeekNamesEachRuleItBreaks) {
    for (const RuleCase& c : Rules) {
        SCOPED_TRACE(c.kind);
        // The weeks saved first, the rule added after: the check reads the rules as they stand now.
        server->database->exec("DELETE FROM collegerule");
        const std::string kept = saved(weekOf(Kept)), breaking = saved(weekOf(c.breaking));
        EXPECT_EQ(boost::json::serialize(check(breaking)), R"({"hard":[],"soft":[]})");
        const std::int64_t id = rule(c.kind, c.fields);
        EXPECT_EQ(boost::json::serialize(check(kept)), R"({"hard":[],"soft":[]})");

        const auto broken = check(breaking);
        ASSERT_EQ(broken.at("hard").as_array().size(), 1u) << boost::json::serialize(broken);
        const auto& breach = broken.at("hard").as_array()[0].as_object();
        EXPECT_EQ(breach.at("kind").as_string(), c.kind);
        EXPECT_EQ(breach.at("ID").as_int64(), id);
        EXPECT_EQ(breach.at("who").as_string(), c.who);
        EXPECT_EQ(breach.at("where").as_string(), c.where);
        EXPECT_EQ(breach.at("text").as_string(), c.text);
        EXPECT_FALSE(breach.at("rule").as_string().empty());
    }
}

TEST_F(WeekRules, AnEditThatWouldBreakAHardRuleIsRefusedNamingItAndWhom) {
    for (const RuleCase& c : Rules) {
        SCOPED_TRACE(c.kind);
        rule(c.kind, c.fields);
        server->database->exec("DELETE FROM savedweek; DELETE FROM weeklesson; ALTER TABLE weeklesson AUTO_INCREMENT = 1");
        const std::string week = saved(weekOf(Kept));
        const Reply reply = server->call({c.method, "/api/weeks/" + week + c.target, c.edit, WithToken});
        EXPECT_EQ(reply.status, 409);
        EXPECT_EQ(reply.body, boost::json::serialize(boost::json::object{{"Error", c.text}}) + "\n");
        EXPECT_EQ(server->database->scalar("SELECT version FROM savedweek WHERE id = " + week), "1") << "nothing written";

        // The same rule weighed rather than hard lets the edit through; the check counts it.
        const std::int64_t weighed = rule(c.kind, c.fields, false);
        const Reply let = server->call({c.method, "/api/weeks/" + week + c.target, c.edit, WithToken});
        EXPECT_EQ(let.status, std::string(c.method) == "POST" ? 201 : 200) << let.body;
        const auto soft = check(week).at("soft").as_array();
        ASSERT_EQ(soft.size(), 1u);
        EXPECT_EQ(soft[0].at("ID").as_int64(), weighed);
        EXPECT_EQ(soft[0].at("weight").as_int64(), 9);
        EXPECT_EQ(soft[0].at("count").as_int64(), c.softCount);
    }
}

// A rule entered after the week was saved: the check names the old breach, and an edit that breaks
// nothing new is let through while one that adds to the breach is refused.
TEST_F(WeekRules, ABreachTheWeekHadBeforeRefusesNoOtherEdit) {
    const std::string week = saved(weekOf(keptAnd({{0, 2, "ИС-21", "ОАиП", "Петров П.П.", "101"}})));
    rule("teacher-max-per-day", R"("IDTeacher":1,"Max":1)");
    ASSERT_EQ(check(week).at("hard").as_array().size(), 1u);
    const std::string lessons = "/api/weeks/" + week + "/lessons/";
    // Wednesday's first pair of БД moves to the fifth: Петров's Monday stays as it was.
    const std::string db = server->database->scalar("SELECT id FROM weeklesson WHERE id_week = " + week + " AND day = 3 AND slot = 1");
    EXPECT_EQ(server->call({"PATCH", lessons + db, R"({"Version":1,"Slot":3})", WithToken}).status, 200);
    const Reply more = server->call(
        {"POST", lessons, R"({"Version":2,"Day":1,"Slot":3,"IDGroup":1,"Subgroup":"","IDSubject":1,"IDTeacher":1,"IDClassroom":1})", WithToken});
    EXPECT_EQ(more.status, 409);
    EXPECT_EQ(more.body, R"({"Error":"Петров П.П.: не больше 1 пары в день, а в понедельник 3 пары"})" "\n");
}

// Rows of a load row of two pairs that stand alone, the daily limit every group has, a pair the
// day rules close and a clash stored behind the edits' back, all in the check's "hard".
TEST_F(WeekRules, TheCheckAlsoNamesShortRunsTheDailyLimitClosedPairsAndClashes) {
    const std::string week = saved(weekOf({{3, 0, "ПК-11", "ОАиП", "Петров П.П.", "101"}, {3, 1, "ПК-11", "ОАиП", "Петров П.П.", "101"},
                                           {4, 4, "ПК-11", "ОАиП", "Петров П.П.", "101"}}));
    auto hard = check(week).at("hard").as_array();
    ASSERT_EQ(hard.size(), 1u) << boost::json::serialize(hard);
    EXPECT_EQ(hard[0].at("kind").as_string(), "pairs-length");
    EXPECT_EQ(hard[0].at("ID").as_int64(), 3) << "the load row's";
    EXPECT_EQ(hard[0].at("where").as_string(), "пятница, 5 пара");
    EXPECT_EQ(hard[0].at("text").as_string(),
              "группа ПК-11: занятия \"ОАиП\" — по 2 пары подряд в одной аудитории, а в пятницу с 5 пары — 1 пара подряд");

    server->database->exec(
        "INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (" + week + ", 5, 4, 1, '', 2, 1, 2), (" + week + ", 1, 0, 1, '', 2, 2, 2), (" + week + ", 1, 1, 1, '', 2, 2, 2),"
        " (" + week + ", 1, 2, 1, '', 2, 2, 2), (" + week + ", 1, 3, 1, '', 2, 2, 2), (" + week + ", 3, 4, 1, '', 2, 3, 3)");
    hard = check(week).at("hard").as_array();
    std::vector<std::string> kinds, texts;
    for (const auto& b : hard) {
        kinds.emplace_back(b.at("kind").as_string());
        texts.emplace_back(b.at("text").as_string());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"group-max-per-day", "pairs-length", "open-slots", "clash"}))
        << boost::json::serialize(hard);
    EXPECT_EQ(texts[0], "группа ИС-21: не больше 3 пар в день, а в понедельник 4 пары");
    EXPECT_EQ(hard[0].at("rule").as_string(), "каждая группа: не больше 3 пар в день");
    EXPECT_EQ(hard[0].at("ID").as_int64(), 0) << "the week's own limit, no stored rule";
    EXPECT_EQ(texts[2], "в среду 5 пара закрыта, а у группы ИС-21 занятие \"БД\"") << "Wednesday breaks after its 4th pair";
    EXPECT_EQ(hard[2].at("where").as_string(), "среда, 5 пара");
    EXPECT_EQ(texts[3], "преподаватель Петров П.П. уже ведёт ИС-21 в пятницу, 5 пара");

    EXPECT_EQ(server->get("/api/weeks/999/check").status, 404);
    EXPECT_EQ(server->get("/api/weeks/999/check").body, R"({"Error":"нет недели с ID 999"})" "\n");
    EXPECT_EQ(server->call({"POST", "/api/weeks/" + week + "/check", "", WithToken}).status, 405);
}

// Brigades and halves of one group: two brigades meet no common student, a half meets each brigade.
TEST_F(WeekRules, ABrigadesLessonClashesByTheStudentsItShares) {
    const std::string week = saved(weekOf(Kept));
    const std::string lessons = "/api/weeks/" + week + "/lessons/";
    const auto add = [&](int version, const char* part, int subject, int teacher, int room) {
        const std::string body = R"({"Version":)" + std::to_string(version) + R"(,"Day":5,"Slot":0,"IDGroup":1,"Subgroup":")" + part +
                                 R"(","IDSubject":)" + std::to_string(subject) + R"(,"IDTeacher":)" + std::to_string(teacher) +
                                 R"(,"IDClassroom":)" + std::to_string(room) + "}";
        return server->call({"POST", lessons, body, WithToken});
    };
    EXPECT_EQ(add(1, "Б1", 1, 1, 1).status, 201);
    EXPECT_EQ(add(2, "Б2", 2, 2, 2).status, 201);
    const Reply half = add(3, "A", 2, 3, 3);
    EXPECT_EQ(half.status, 409);
    EXPECT_EQ(half.body, R"({"Error":"у группы ИС-21 (подгруппа Б1) уже есть занятие в пятницу, 1 пара: ОАиП"})" "\n");
    const Reply unknown = add(3, "Б9", 2, 3, 3);
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.body, boost::json::serialize(boost::json::object{
                                {"Error", R"(подгруппа — "A", "B", "Б1", "Б2", "Б3" или "" (вся группа))"}}) + "\n");
    EXPECT_EQ(check(week).at("hard").as_array().size(), 0u);
}

}  // namespace
