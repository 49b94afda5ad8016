// The whole college's week: generated in one go on the demo college (ИС-21 in its 4th semester, the
// others in their 2nd, by their years of entry and the spring term of 2027), saved from its lessons
// in the lesson form without a semester, and published for every group it holds; over real HTTP
// against a real database.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const char* const Generate = "/api/timetable/generate";

class CollegeWeek : public SharedServerTest<CollegeWeek> {
public:
    static constexpr const char* database = "h30_college_week";

protected:
    // The demo college as db/demo.sql gives it, and no weeks.
    void prepare() override {
        std::string clear;
        for (const char* table : {"building", "classroom", "teacher", "specialty", "studyplan", "subjecttype", "cycle",
                                  "professionalmodule", "subject", "subjectofplan", "attestation", "lesson", "semester",
                                  "`group`", "college", "collegerule", "division", "groupsemester", "subjectofgroup",
                                  "teacherroom", "schedule", "scheduleofgroup", "savedweek", "weeklesson", "weekedit"})
            clear += std::string("DELETE FROM ") + table + ";";
        server->database->exec(clear);
        server->database->exec(readFile(std::string(TIMETABLE_SOURCE_DIR) + "/db/demo.sql"));
    }

    static Reply post(const std::string& target, const std::string& body) {
        return server->call({"POST", target, body, WithToken});
    }
    static boost::json::object generated(const std::string& body) {
        const Reply reply = server->call({"POST", Generate, body, {}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        boost::system::error_code error;
        boost::json::value value = boost::json::parse(reply.body, error);
        return error || !value.is_object() ? boost::json::object{} : value.as_object();
    }
    static std::string saveBody(const boost::json::value& lessons) {
        return boost::json::serialize(
            boost::json::object{{"title", "Неделя колледжа"}, {"monday", "2027-01-11"}, {"seed", 3}, {"lessons", lessons}});
    }
};

std::string text(const boost::json::value& v) { return std::string(v.as_string()); }

// Every pair of every lesson, by the lesson form (a lesson of L pairs takes L): what stands twice
// in one pair, a teacher, a room, or a group's parts that share students (the whole group shares
// with every part; the demo has no divisions beyond the halves).
std::vector<std::string> clashesOf(const boost::json::array& lessons) {
    std::vector<std::string> clashes;
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> teachers, rooms;
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::set<std::string>> parts;  // day, pair, group
    for (const auto& value : lessons) {
        const auto& l = value.as_object();
        const std::int64_t day = l.at("Day").as_int64(), group = l.at("IDGroup").as_int64();
        const std::string part = text(l.at("Subgroup"));
        for (std::int64_t pair = l.at("Slot").as_int64(); pair < l.at("Slot").as_int64() + l.at("Length").as_int64(); ++pair) {
            const std::string where = std::to_string(day) + "/" + std::to_string(pair);
            if (!teachers.insert({day, pair, l.at("IDTeacher").as_int64()}).second) clashes.push_back("teacher at " + where);
            if (l.at("IDClassroom").as_int64() != 0 && !rooms.insert({day, pair, l.at("IDClassroom").as_int64()}).second)
                clashes.push_back("room at " + where);
            std::set<std::string>& taken = parts[{day, pair, group}];
            if (taken.contains("") || taken.contains(part) || (part.empty() && !taken.empty()))
                clashes.push_back("group at " + where);
            taken.insert(part);
        }
    }
    return clashes;
}

// The demo's two semesters were two weeks that shared teachers and rooms; the college's week is one,
// with no teacher or room in two places, and it saves and publishes for every group.
TEST_F(CollegeWeek, TheDemoIsOneWeekWithNoClashThatSavesAndPublishesForEveryGroup) {
    const boost::json::object reply = generated(R"({"seed":3})");
    ASSERT_TRUE(reply.contains("lessons"));
    std::set<std::string> groups;
    for (const auto& schedule : reply.at("week").as_array()[0].as_array()) groups.insert(text(schedule.at("Group")));
    EXPECT_EQ(groups, (std::set<std::string>{"ИС-21", "ИС-22", "ИС-23", "ЭК-22", "ЭК-23", "СА-22"}));
    // Each group with the load of its current semester: ИС-21 the 4th's (ТРПО), the others the 2nd's.
    std::set<std::pair<std::string, std::string>> entries;
    for (const auto& e : reply.at("report").as_array()) entries.insert({text(e.at("group")), text(e.at("subject"))});
    EXPECT_TRUE(entries.contains({"ИС-21", "ТРПО"}));
    EXPECT_TRUE(entries.contains({"ИС-22", "Рус. яз."}));
    EXPECT_FALSE(entries.contains({"ИС-21", "Рус. яз."})) << "ИС-21's 2nd semester is behind it";
    EXPECT_EQ(entries.size(), 50u) << "every row of the demo's load is of its group's current semester";

    const boost::json::array& lessons = reply.at("lessons").as_array();
    ASSERT_FALSE(lessons.empty());
    EXPECT_EQ(clashesOf(lessons), std::vector<std::string>{});
    std::int64_t pairs = 0;
    std::set<std::int64_t> groupsOfLessons;
    for (const auto& l : lessons) {
        pairs += l.at("Length").as_int64();
        groupsOfLessons.insert(l.at("IDGroup").as_int64());
    }
    EXPECT_EQ(groupsOfLessons, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));

    // Saved from its lessons, without a semester: a week of the whole college, every lesson kept.
    const Reply saved = post("/api/weeks/", saveBody(lessons));
    ASSERT_EQ(saved.status, 201) << saved.body;
    const std::string id = std::to_string(boost::json::parse(saved.body).at("ID").as_int64());
    const auto week = boost::json::parse(server->get("/api/weeks/" + id).body).as_object();
    EXPECT_EQ(week.at("IDSemester").as_int64(), 0);
    EXPECT_EQ(static_cast<std::int64_t>(week.at("Lessons").as_array().size()), pairs);

    // Published, it is every group's timetable, in place of the entries the demo had for three of them.
    const Reply published = post("/api/weeks/" + id + "/publish", R"({"Version":1})");
    ASSERT_EQ(published.status, 200) << published.body;
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(DISTINCT id_group ORDER BY id_group) FROM scheduleofgroup"),
              "1,2,3,4,5,6");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM scheduleofgroup"), std::to_string(pairs));
    EXPECT_EQ(server->database->scalar(
                  "SELECT COUNT(DISTINCT g.id) FROM scheduleofgroup g JOIN schedule s ON s.id = g.id_schedule "
                  "JOIN weeklesson l ON l.id_week = " + id + " AND l.id_group = g.id_group AND l.id_subject = g.id_subject"
                  " AND l.id_classroom = g.id_classroom AND g.id_lessonnumber = l.slot + 1 AND s.weekday = ELT(l.day, "
                  "'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday')"),
              std::to_string(pairs))
        << "each entry is a lesson of the week, at its bell";
}

// The whole college follows each group's current semester from the term; without a term, or with
// no load in any group's current semester, there is no week, and the clerk is told where to look.
// A semester still narrows the week to its own rows, as before.
TEST_F(CollegeWeek, TheWholeCollegeFollowsTheTermAndASemesterStillNarrowsIt) {
    const struct {
        const char* what;
        const char* sql;
        const char* body;
        int status;
        const char* error;
    } refused[] = {
        {"no term set", "DELETE FROM college", R"({"seed":1})", 400, "не задан учебный период колледжа"},
        {"no term set, no body but the defaults", "DELETE FROM college", "{}", 400, "не задан учебный период колледжа"},
        {"years of entry that put every group past its load", "UPDATE `group` SET year = 2015", "{}", 400,
         "ни у одной группы нет нагрузки в её текущем семестре"},
        {"no semester is none named", "", R"({"semester":0})", 400, "не указан семестр"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        prepare();
        if (*r.sql) server->database->exec(r.sql);
        const Reply reply = server->call({"POST", Generate, r.body, {}});
        EXPECT_EQ(reply.status, r.status);
        EXPECT_NE(reply.body.find(r.error), std::string::npos) << reply.body;
    }
    prepare();
    // A group set by hand to another semester follows it: ИС-22 in its 4th has no load there.
    server->database->exec("INSERT INTO groupsemester (id_group, semester) VALUES (2, 4)");
    const auto groupsOf = [](const boost::json::object& reply) {
        std::set<std::string> groups;
        for (const auto& e : reply.at("report").as_array()) groups.insert(text(e.at("group")));
        return groups;
    };
    EXPECT_EQ(groupsOf(generated(R"({"seed":2,"repair":false})")),
              (std::set<std::string>{"ИС-21", "ИС-23", "ЭК-22", "ЭК-23", "СА-22"}));
    // The 4th semester alone is ИС-21's week, whatever the term says.
    EXPECT_EQ(groupsOf(generated(R"({"semester":4,"seed":2})")), std::set<std::string>{"ИС-21"});
}

// A week saved from its lessons: a lesson of several pairs is a row per pair, each checked where it
// stands; a division's part is a part; the whole college's week is checked by each group's current
// semester's load; what names nothing is refused and nothing stored.
TEST_F(CollegeWeek, AWeekSavesFromItsLessonsAndIsCheckedPairByPair) {
    server->database->exec("INSERT INTO division (id, id_group, name, parts) VALUES (1, 3, 'Бригады', 'Б1,Б2,Б3')");
    const auto lesson = [](int day, int slot, int length, int group, const char* part, int subject, int teacher, int room) {
        return boost::json::object{{"Day", day},           {"Slot", slot},       {"Length", length},
                                   {"IDGroup", group},     {"Subgroup", part},   {"IDSubject", subject},
                                   {"IDTeacher", teacher}, {"IDClassroom", room}};
    };
    const auto one = [&](boost::json::object l) { return saveBody(boost::json::array{std::move(l)}); };
    const struct {
        const char* what;
        std::string body;
        int status;
        const char* error;
    } refused[] = {
        {"not a list", saveBody(boost::json::object{}), 400, "\"lessons\": нужен массив занятий"},
        {"Sunday", one(lesson(7, 0, 1, 1, "", 13, 7, 5)), 400, "занятие №1: \"Day\": день от 1"},
        {"a twelfth pair", one(lesson(1, 11, 1, 1, "", 13, 7, 5)), 400, "\"Slot\": пара — от 0 до 10"},
        {"four pairs long", one(lesson(1, 0, 4, 1, "", 13, 7, 5)), 400, "\"Length\": занятие длится от 1 до 3 пар"},
        {"past the day's last pair", one(lesson(1, 10, 2, 1, "", 13, 7, 5)), 400, "не позже 11 пары"},
        {"a group of no record", one(lesson(1, 0, 1, 99, "", 13, 7, 5)), 400, "занятие №1: нет группы с ID 99"},
        {"a room of no record", one(lesson(1, 0, 1, 1, "", 13, 7, 99)), 400, "нет аудитории с ID 99"},
        {"a part the group does not have", one(lesson(1, 0, 1, 3, "Б4", 15, 8, 7)), 400, "у группы ИС-23 нет части «Б4»"},
        {"an id as text", R"({"title":"Н","monday":"2027-01-11","lessons":[{"Day":1,"Slot":0,"IDGroup":"1"}]})", 400,
         "\"IDGroup\": нужно целое число от 0"},
        {"no teacher", R"({"title":"Н","monday":"2027-01-11","lessons":[{"Day":1,"Slot":0,"IDGroup":1,"IDSubject":1}]})",
         400, "не указано \"IDTeacher\""},
        {"both forms", R"({"title":"Н","monday":"2027-01-11","lessons":[],"week":[]})", 400, "не обоими"},
        // Its second pair meets the teacher's other lesson.
        {"a two-pair lesson over another",
         saveBody(boost::json::array{lesson(1, 0, 2, 1, "", 13, 7, 5), lesson(1, 1, 1, 2, "", 14, 7, 1)}), 409,
         "преподаватель Лебедева О.П. уже ведёт ИС-21 в понедельник, 2 пара"},
        // ОАиП is ИС-21's computer practice in its current (4th) semester.
        {"computer practice of the current semester outside a computer room", one(lesson(2, 0, 1, 1, "A", 12, 4, 1)),
         409, "практика по дисциплине ОАиП идёт в компьютерном классе, а аудитория 101 не такая"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const Reply reply = post("/api/weeks/", r.body);
        EXPECT_EQ(reply.status, r.status);
        const std::string error = text(boost::json::parse(reply.body).at("Error"));
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM savedweek"), "0");

    // Two pairs of a brigade in a computer room, and the other brigade at once in another.
    const Reply saved = post("/api/weeks/", saveBody(boost::json::array{lesson(1, 0, 2, 3, "Б1", 15, 8, 7),
                                                                         lesson(1, 0, 1, 3, "Б2", 8, 11, 10)}));
    ASSERT_EQ(saved.status, 201) << saved.body;
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(CONCAT(day, ':', slot, ':', subgroup, ':', id_classroom) "
                                       "ORDER BY slot, subgroup) FROM weeklesson"),
              "1:0:Б1:7,1:0:Б2:10,1:1:Б1:7");
}

// A row of a division's part or of several pairs is asked of the week with its part and length: the
// search places it (or says why not), the day placement alone never does, and a part the group does
// not have is refused naming the row.
TEST_F(CollegeWeek, APartsRowAndALongRowAreAskedAndReportedWithTheirPartAndLength) {
    server->database->exec(
        "INSERT INTO division (id, id_group, name, parts) VALUES (1, 3, 'Бригады', 'Б1,Б2,Б3');"
        "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity, lessonsperweek,"
        " pairslength, part, iscomputerpractice) VALUES (60, 15, 3, 8, 2, 68, 4, 2, 'Б1', 1), (61, 20, 3, 9, 2, 68, 2, 2, NULL, 0)");
    const struct {
        const char* body;
        bool searched;
    } runs[] = {{R"({"seed":4})", true}, {R"({"seed":4,"repair":false})", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.body);
        const boost::json::object reply = generated(run.body);
        std::map<std::string, boost::json::object> ofIS23;
        for (const auto& e : reply.at("report").as_array())
            if (e.at("group") == "ИС-23") ofIS23[text(e.at("subject"))] = e.as_object();
        ASSERT_TRUE(ofIS23.contains("Комп. сети") && ofIS23.contains("Стат."));
        const struct {
            const char* subject;
            const char* part;
            std::int64_t asked;  // lessons of two pairs: 4 pairs a week, and 2
            std::int64_t id;
        } rows[] = {{"Комп. сети", "Б1", 2, 15}, {"Стат.", "", 1, 20}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.subject);
            const boost::json::object& e = ofIS23.at(row.subject);
            EXPECT_EQ(e.at("part"), row.part);
            EXPECT_EQ(e.at("length"), 2);
            EXPECT_EQ(e.at("asked"), row.asked);
            std::int64_t inLessons = 0;
            for (const auto& l : reply.at("lessons").as_array())
                inLessons += l.at("IDSubject") == row.id && l.at("IDGroup") == 3 && l.at("Length") == 2 &&
                             l.at("Subgroup") == row.part;
            EXPECT_EQ(e.at("placed").as_int64(), inLessons) << "what the report counts is in the lessons";
            EXPECT_EQ(text(e.at("reason")).empty(), e.at("placed") == e.at("asked"));
            if (!run.searched) {
                EXPECT_EQ(e.at("placed"), 0);
                EXPECT_NE(text(e.at("reason")).find("ставит только поиск"), std::string::npos) << e.at("reason");
            }
        }
        EXPECT_FALSE(ofIS23.at("Матем.").contains("part")) << "a whole row of one pair is reported as before";
        EXPECT_EQ(clashesOf(reply.at("lessons").as_array()), std::vector<std::string>{});
    }

    server->database->exec("UPDATE subjectofgroup SET part = 'Б7' WHERE id = 60");
    const Reply refused = server->call({"POST", Generate, "{}", {}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body.find("строка нагрузки №60: у группы «ИС-23» нет части «Б7»"), std::string::npos) << refused.body;
}

// The generation's "check" is the saved week's check of the lessons it answers: a rule the week
// cannot keep is named there with whom, a rule it keeps is not, and with no rule of the college's
// own the week keeps the daily limit every group has.
TEST_F(CollegeWeek, TheGenerationNamesTheRulesItsWeekBreaks) {
    const boost::json::object plain = generated(R"({"seed":3})");
    ASSERT_TRUE(plain.contains("check"));
    std::vector<std::string> keys;
    for (const auto& field : plain) keys.emplace_back(field.key());
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{keys.end() - 3, keys.end()}), (std::vector<std::string>{"lessons", "check", "seed"}));
    EXPECT_EQ(plain.at("check"), boost::json::parse(R"({"hard":[],"soft":[]})"));

    // A teacher with two pairs in the whole week can never teach three on a day.
    std::map<std::int64_t, std::int64_t> pairsOf;
    for (const auto& l : plain.at("lessons").as_array()) pairsOf[l.at("IDTeacher").as_int64()] += l.at("Length").as_int64();
    std::int64_t fewest = 0;
    for (const auto& [teacher, pairs] : pairsOf)
        if (pairs == 2) fewest = teacher;
    ASSERT_NE(fewest, 0) << "the demo has a teacher with two pairs a week";
    const auto added = [](const std::string& rule) {
        const Reply reply = post("/api/constraints/", rule);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return boost::json::parse(reply.body).at("ID");
    };
    const auto cannot = added(R"({"Kind":"teacher-min-per-day","IDTeacher":)" + std::to_string(fewest) + R"(,"Min":3})");
    const auto easy = added(R"({"Kind":"teacher-max-per-day","IDTeacher":0,"Max":11})");
    const auto soft = added(R"({"Kind":"teacher-min-per-day","IDTeacher":)" + std::to_string(fewest) +
                            R"(,"Min":3,"Hard":false,"Weight":7})");

    const boost::json::object reply = generated(R"({"seed":3})");
    const auto& check = reply.at("check").as_object();
    const auto& hard = check.at("hard").as_array();
    ASSERT_FALSE(hard.empty()) << check;
    for (const auto& b : hard) {
        EXPECT_EQ(b.at("ID"), cannot) << b << ": only the rule the week cannot keep is broken";
        EXPECT_EQ(b.at("kind"), "teacher-min-per-day");
        EXPECT_NE(text(b.at("text")).find(text(b.at("who"))), std::string::npos) << b;
        EXPECT_FALSE(text(b.at("where")).empty()) << b << ": the day it is broken on";
    }
    for (const auto& b : hard) EXPECT_NE(b.at("ID"), easy);
    const auto& weighed = check.at("soft").as_array();
    ASSERT_EQ(weighed.size(), 1u) << check;
    EXPECT_EQ(weighed[0].at("ID"), soft);
    EXPECT_EQ(weighed[0].at("weight"), 7);
    EXPECT_GE(weighed[0].at("count").as_int64(), static_cast<std::int64_t>(hard.size()))
        << "the weighed twin is broken where the hard one is, a pair short at least on each day";
}

}  // namespace
