// POST /api/timetable/generate: the week made from the office's records, over real HTTP against a
// real database reached through a statement counter.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <map>
#include <set>

#include "counted_server.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// Drives the week generator through one route and checks its refusals, the week against its own
// report, repetition by seed, and the number of database statements. The tests take their expected
// numbers from the rows prepare() writes, so changing an hours figure or an id there changes what
// they must assert. Replies come back unchecked from generate(), and parsed() and text() then turn
// them into values. Generation is expected to leave the load table as it was, so requests can
// follow one another within a test.
const char* const Route = "/api/timetable/generate";

class TimetableGenerate : public CountedServerTest<TimetableGenerate> {
public:
    static constexpr const char* database = "h17_timetable_generate";


protected:
    // Two groups in semester 1 (one split into subgroups, with a second teacher for its language),
    // a group of semester 2 only, a group without load, and semester 3 with no load at all.
    void prepare() override {
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM `group`; DELETE FROM subjectofgroup;"
            "DELETE FROM subject; DELETE FROM semester; DELETE FROM teacherroom; DELETE FROM college;"
            "INSERT INTO semester (id, weeksquantity) VALUES (1, 17), (2, 20), (3, 18);"
            "INSERT INTO classroom (id, name, iscomputer) VALUES (1, '101', 0), (2, 'Лаб-1', 1), (3, '205', 0), (4, '206', 0);"
            "INSERT INTO teacher (id, surname, name, patronymic, id_classroom) VALUES"
            " (1, 'Иванова', 'Анна', 'Сергеевна', 1), (2, 'Кузнецов', 'Алексей', 'Игоревич', 2),"
            " (3, 'Соколова', 'Мария', 'Андреевна', 3), (4, 'Егорова', 'Светлана', 'Ивановна', 3);"
            "INSERT INTO teacherroom (id_teacher, id_classroom, preference) VALUES (4, 4, 1), (4, 0, 2);"
            "INSERT INTO subject (id, name, shortname, id_stype) VALUES"
            " (1, 'Математика', 'Матем.', 1), (2, 'Программирование', 'ОАиП', 0), (3, 'Иностранный язык', 'Ин. яз.', 3);"
            "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES"
            " (1, 'ИС-21', 18), (2, 'ИС-22', 26), (3, 'ЭК-23', 20), (4, 'Без нагрузки', 15);"
            "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity) VALUES"
            " (1, 1, 1, 1, 1, 68), (2, 2, 1, 2, 1, 102), (3, 1, 2, 1, 1, 68), (4, 2, 2, 2, 1, 68),"
            " (5, 3, 2, 3, 1, 68), (6, 1, 3, 1, 2, 80);"
            "UPDATE subjectofgroup SET id_secondteacher = 4 WHERE id = 5;");
    }

    static Reply generate(const std::string& body) { return server->call({"POST", Route, body, {}}); }

};

// The overload with an error code turns a malformed body into a test failure that prints the body,
// instead of an exception. EXPECT is used because ASSERT macros cannot return from a function with
// a value; after a failure the caller gets a null value, and its as_object() throws.
boost::json::value parsed(const Reply& reply) {
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(reply.body, error);
    EXPECT_FALSE(error) << reply.body;
    return value;
}

std::string text(const boost::json::value& v) { return std::string(v.as_string()); }

TEST_F(TimetableGenerate, RefusesWhatItCannotGenerateFromWithTheReason) {
    const struct {
        const char* method;
        std::string body;
        int status;
        std::string error;  // a part of the error text
    } cases[] = {
        {"GET", "", 405, "POST"},
        {"POST", "", 400, "semester"},
        {"POST", "[1]", 400, "semester"},
        {"POST", R"({"semester":"1"})", 400, "semester"},
        // Without a semester, the whole college: its groups' current semesters need a term.
        {"POST", R"({"seed":4})", 400, "не задан учебный период колледжа"},
        {"POST", R"({"semester":0})", 400, "не указан семестр"},
        {"POST", R"({"semester":9})", 400, "нет семестра с ID 9"},
        {"POST", R"({"semester":3})", 400, "в семестре 3 нет нагрузки: добавьте её на карточке группы"},
        {"POST", R"({"semester":1,"seed":-1})", 400, "seed"},
        {"POST", R"({"semester":1,"repair":"yes"})", 400, "repair"},
    };
    for (const auto& c : cases) {
        const Reply reply = server->call({c.method, Route, c.body, {}});
        SCOPED_TRACE(std::string(c.method) + " " + c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_NE(reply.body.find("{\"Error\":\""), std::string::npos) << reply.body;
        EXPECT_NE(reply.body.find(c.error), std::string::npos) << reply.body;
    }
    EXPECT_EQ(server->call({"GET", Route, "", {}}).header("Allow"), "POST");

    // A row of the load that points at nothing is named, never left out in silence.
    const struct {
        const char* sql;
        const char* error;
    } broken[] = {
        {"UPDATE subjectofgroup SET id_group = 42 WHERE id = 3", "строка нагрузки №3: нет группы с ID 42"},
        {"UPDATE subjectofgroup SET id_subject = 42 WHERE id = 4", "строка нагрузки №4: нет дисциплины с ID 42"},
        {"UPDATE subjectofgroup SET id_teacher = 42 WHERE id = 1", "строка нагрузки №1: нет преподавателя с ID 42"},
        {"UPDATE subjectofgroup SET id_secondteacher = 42 WHERE id = 5", "строка нагрузки №5: нет второго преподавателя с ID 42"},
        // a database whose load repeated a subject before its key (the migration then leaves it out)
        {"ALTER TABLE subjectofgroup DROP KEY subjectofgroup_group_subject_semester;"
         "UPDATE subjectofgroup SET id_subject = 1 WHERE id = 4",
         "строки нагрузки №3 и №4: дисциплина «Матем.» дважды у группы «ИС-22»"},
    };
    for (const auto& b : broken) {
        prepare();
        server->database->exec(b.sql);
        const Reply reply = generate(R"({"semester":1})");
        EXPECT_EQ(reply.status, 400) << b.sql;
        EXPECT_NE(reply.body.find(b.error), std::string::npos) << b.sql << "\n" << reply.body;
    }
    prepare();
    server->database->exec("ALTER TABLE subjectofgroup ADD UNIQUE KEY subjectofgroup_group_subject_semester "
                           "(id_group, id_subject, id_semester)");
}

TEST_F(TimetableGenerate, TheWeekHoldsTheSemestersGroupsAndTheReportCountsWhatItHolds) {
    const Reply reply = generate(R"({"semester":1,"seed":11})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.header("Content-Type"), "application/json");
    const auto body = parsed(reply).as_object();
    EXPECT_EQ(body.at("seed").as_int64(), 11);

    // Half-lessons of each group and subject, counted in the week itself.
    const auto& week = body.at("week").as_array();
    ASSERT_EQ(week.size(), 7u);
    std::map<std::pair<std::string, std::string>, std::int64_t> counted;
    std::set<std::string> groups, teachersOfLanguage;
    // Index 6 is left out of the count, so a lesson placed there would make the report's figure
    // differ from the counted one.
    for (std::size_t d = 0; d < 6; ++d) {
        for (const auto& schedule : week[d].as_array()) {
            const auto& s = schedule.as_object();
            groups.insert(text(s.at("Group")));
            for (const auto& row : s.at("Table").as_array())
                for (int h = 0; h < 2; ++h) {
                    const std::string subject = text(row.at("Subject").as_array()[h]);
                    if (subject.empty()) continue;
                    // Subject and Teacher hold one entry per half of the group, and an empty
                    // subject means that half is free. A whole-group lesson is therefore counted
                    // twice: 102 hours are 51 pairs, 3 a week over 17 weeks, which gives 6 here.
                    ++counted[{text(s.at("Group")), subject}];
                    if (subject == "Ин. яз.") teachersOfLanguage.insert(text(row.at("Teacher").as_array()[h]));
                }
        }
    }
    EXPECT_EQ(groups, (std::set<std::string>{"ИС-21", "ИС-22"})) << "only the groups with load in the semester";
    // The split group's language is taught to both halves at once, by its two teachers.
    EXPECT_EQ(teachersOfLanguage, (std::set<std::string>{"Соколова М.А.", "Егорова С.И."}));

    // 68 hours in 17 weeks: 34 pairs, 2 a week; 102 hours: 51 pairs, 3 a week. Each counts for
    // both subgroups.
    const std::map<std::pair<std::string, std::string>, std::int64_t> asked{
        {{"ИС-21", "ОАиП"}, 6}, {{"ИС-21", "Матем."}, 4},
        {{"ИС-22", "Ин. яз."}, 4}, {{"ИС-22", "ОАиП"}, 4}, {{"ИС-22", "Матем."}, 4}};
    const auto& report = body.at("report").as_array();
    // The equal size, the contains() check and the strictly rising order together prove that every
    // expected group and subject is reported exactly once.
    ASSERT_EQ(report.size(), asked.size());
    std::string previous;
    for (const auto& entry : report) {
        const auto& e = entry.as_object();
        const std::pair key{text(e.at("group")), text(e.at("subject"))};
        SCOPED_TRACE(key.first + " " + key.second);
        ASSERT_TRUE(asked.contains(key));
        EXPECT_EQ(e.at("asked").as_int64(), asked.at(key));
        // A pair that never occurs in the week is created here with 0, so a report of nothing
        // placed still compares correctly.
        EXPECT_EQ(e.at("placed").as_int64(), counted[key]);
        // Works in both directions: a shortfall must carry a reason, and a fully placed subject
        // must not.
        EXPECT_EQ(text(e.at("reason")).empty(), e.at("placed").as_int64() == asked.at(key));
        // The line break sorts below any printable character, so the group decides before the
        // subject does. The empty starting value is less than any key.
        EXPECT_LT(previous, key.first + "\n" + key.second) << "sorted by group, then subject";
        previous = key.first + "\n" + key.second;
    }
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM subjectofgroup"), "6") << "nothing is written";
}

TEST_F(TimetableGenerate, ASeedRepeatsTheWeekAndWithoutOneTheReplyGivesItsOwn) {
    const Reply first = generate(R"({"semester":1,"seed":5})");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(generate(R"({"semester":1,"seed":5})").body, first.body);

    const Reply unseeded = generate(R"({"semester":1})");
    ASSERT_EQ(unseeded.status, 200);
    const auto seed = parsed(unseeded).as_object().at("seed").as_int64();
    // The whole body is compared, report and seed included, so the seed taken from the unseeded
    // reply has to reproduce everything in it.
    EXPECT_EQ(generate(R"({"semester":1,"seed":)" + std::to_string(seed) + "}").body, unseeded.body);
}

// Lessons of the week as the repair counts them (a whole-group lesson is one, each half's its
// own), and the lessons of a subgroup beyond three in a day.
std::pair<std::int64_t, std::int64_t> lessonsOf(const boost::json::array& week) {
    std::int64_t n = 0, beyond = 0;
    for (std::size_t d = 0; d < 6; ++d)
        for (const auto& schedule : week[d].as_array()) {
            std::int64_t ofHalf[2] = {0, 0};
            for (const auto& row : schedule.at("Table").as_array()) {
                const auto& subject = row.at("Subject").as_array();
                for (int h = 0; h < 2; ++h) ofHalf[h] += !subject[h].as_string().empty();
                if (subject[0] == subject[1]) n += subject[0].as_string().empty() ? 0 : 1;
                else n += !subject[0].as_string().empty() + !subject[1].as_string().empty();
            }
            beyond += std::max<std::int64_t>(0, std::max(ofHalf[0], ofHalf[1]) - 3);
        }
    return {n, beyond};
}

TEST_F(TimetableGenerate, TheRepairSearchStartsFromThePlainWeekUnlessTurnedOff) {
    // Tighter: six lessons a week of each subject, one of them theory and the rest practice, which
    // the split ИС-22 takes per subgroup; the day-by-day placement then leaves some out.
    server->database->exec("UPDATE subjectofgroup SET lessonsperweek = 6, theorylessons = 1 WHERE id_semester = 1");
    bool searched = false;
    for (const int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const std::string seedText = std::to_string(seed);
        const auto plain = parsed(generate(R"({"semester":1,"repair":false,"seed":)" + seedText + "}")).as_object();
        EXPECT_FALSE(plain.contains("repair"));
        const auto repaired = parsed(generate(R"({"semester":1,"seed":)" + seedText + "}")).as_object();
        const auto& r = repaired.at("repair").as_object();
        // Where the placement gave a subgroup a fourth lesson in a day (a whole-group lesson may),
        // the search takes that lesson up again.
        const auto [held, beyondThree] = lessonsOf(plain.at("week").as_array());
        EXPECT_LE(r.at("placedBefore").as_int64(), held);
        EXPECT_GE(r.at("placedBefore").as_int64(), held - beyondThree);
        EXPECT_EQ(r.at("placed").as_int64(), lessonsOf(repaired.at("week").as_array()).first);
        EXPECT_EQ(lessonsOf(repaired.at("week").as_array()).second, 0);
        EXPECT_EQ(r.at("placed").as_int64(), r.at("asked").as_int64()) << "a complete week exists";
        EXPECT_TRUE(r.at("unplaced").as_array().empty());
        for (const auto& entry : repaired.at("report").as_array())
            EXPECT_EQ(entry.at("placed").as_int64(), entry.at("asked").as_int64()) << text(entry.at("subject"));
        EXPECT_LE(r.at("soft").at("after").at("teacherWindows").as_int64(),
                  r.at("soft").at("before").at("teacherWindows").as_int64() + 2);
        searched = searched || r.at("placedBefore").as_int64() < r.at("asked").as_int64();
    }
    EXPECT_TRUE(searched) << "the day-by-day placement left nothing for the search to place";
}

TEST_F(TimetableGenerate, AGroupAddedWithItsLoadIsInTheNextWeek) {
    server->database->exec(
        "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES (5, 'НОВ-1', 12);"
        "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity, lessonsperweek)"
        " VALUES (7, 1, 5, 1, 1, 40, 2), (8, 3, 5, 3, 1, 40, 18)");
    const auto body = parsed(generate(R"({"semester":1,"seed":3})")).as_object();
    bool seen = false;
    for (const auto& schedule : body.at("week").as_array()[0].as_array()) seen = seen || text(schedule.at("Group")) == "НОВ-1";
    EXPECT_TRUE(seen);
    // 2 + 18 lessons a week cannot fit into six days of three: the report says what is missing, and why.
    std::int64_t asked = 0, placed = 0;
    for (const auto& entry : body.at("report").as_array()) {
        const auto& e = entry.as_object();
        if (text(e.at("group")) != "НОВ-1") continue;
        asked += e.at("asked").as_int64();
        placed += e.at("placed").as_int64();
        if (e.at("placed").as_int64() == e.at("asked").as_int64()) continue;
        // No week holds it, and the report says so, pointing at the group, rather than blaming the search.
        EXPECT_EQ(text(e.at("reason")).rfind("полная неделя невозможна: у группы ", 0), 0u) << text(e.at("reason"));
    }
    EXPECT_EQ(asked, 2 * (2 + 18)) << "each lesson of the undivided group counts for both halves";
    EXPECT_LE(placed, 2 * 18);
    bool named = false;
    for (const auto& u : body.at("repair").at("unplaced").as_array())
        named = named || (text(u.at("group")) == "НОВ-1" && u.at("impossible").as_bool());
    EXPECT_TRUE(named);
    // The group itself is named as the cause, once, with its numbers.
    const auto& overloaded = body.at("overloaded").as_array();
    ASSERT_EQ(overloaded.size(), 1u) << boost::json::serialize(overloaded);
    EXPECT_EQ(text(overloaded[0].at("text")), "НОВ-1: 20 пар в неделю, а в неделе помещается 18");
}

// Figures no term or week can hold, stored by hand or before the load route checked its writes,
// are refused with the row's number and the bound, as the route refuses them, before the week
// is asked for them; the server stays up and the mended row generates again.
TEST_F(TimetableGenerate, FiguresBeyondTheWeekStoredInTheDatabaseAreRefusedNamingTheRow) {
    const struct {
        const char* set;
        const char* error;
    } cases[] = {
        {"hoursquantity = 18446744073709551615",
         "строка нагрузки №2: Hoursquantity = 18446744073709551615, а можно не больше 2000 часов"},
        {"hoursquantity = 1000000000", "строка нагрузки №2: Hoursquantity = 1000000000, а можно не больше 2000 часов"},
        {"lessonsperweek = 18446744073709551615",
         "строка нагрузки №2: Lessonsperweek = 18446744073709551615, а можно не больше 18 пар в неделю"},
        {"lessonsperweek = 19", "строка нагрузки №2: Lessonsperweek = 19, а можно не больше 18 пар в неделю"},
        {"theorylessons = 10000000, lessonsperweek = 10",
         "строка нагрузки №2: Theorylessons = 10000000, а можно не больше 1000 пар за семестр"},
        {"practicelessons = 1001", "строка нагрузки №2: Practicelessons = 1001, а можно не больше 1000 пар за семестр"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        prepare();
        server->database->exec(std::string("UPDATE subjectofgroup SET ") + c.set + " WHERE id = 2");
        for (const char* body : {R"({"semester":1})", R"({"semester":1,"repair":false})"}) {
            const Reply reply = generate(body);
            EXPECT_EQ(reply.status, 400) << body;
            EXPECT_EQ(reply.header("Content-Type"), "application/json");
            EXPECT_EQ(reply.body.rfind("{\"Error\":\"" + std::string(c.error), 0), 0u) << reply.body;
        }
        EXPECT_EQ(server->get("/healthz").status, 200) << "the server is up";
    }
    // The same figures at their bounds are a week.
    prepare();
    server->database->exec("UPDATE subjectofgroup SET hoursquantity = 2000, lessonsperweek = 18, theorylessons = 1000,"
                           " practicelessons = 1000 WHERE id = 2");
    const Reply week = generate(R"({"semester":1,"seed":2})");
    EXPECT_EQ(week.status, 200) << week.body;
}

TEST_F(TimetableGenerate, StatementsPerRequestDoNotGrowWithTheCollege) {
    ASSERT_NE(counter->port(), 0);
    // The autumn term of 2027, and every group, entered that year, in its 1st semester.
    server->database->exec("INSERT INTO college (id, termstart, termend, half) VALUES (1, '2027-09-06', '2027-12-26', 'autumn')");
    std::uint64_t statements[2][2] = {};
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            std::string groups, load;
            for (int g = 10; g < 40; ++g) {
                const std::string id = std::to_string(g);
                groups += std::string(groups.empty() ? "" : ",") + "(" + id + ", 'Г-" + id + "', 25)";
                load += std::string(load.empty() ? "" : ",") + "(" + std::to_string(100 + 2 * g) + ", 1, " + id + ", 1, 1, 34)," +
                        "(" + std::to_string(101 + 2 * g) + ", 2, " + id + ", 2, 1, 34)";
            }
            server->database->exec("INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES " + groups + ";" +
                                   "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity) VALUES " + load);
        }
        server->database->exec("UPDATE `group` SET year = 2027");
        generate(R"({"semester":1,"seed":1})");  // a connection of the pool is open from here on
        for (int of = 0; of < 2; ++of) {
            const std::uint64_t before = counter->statements();
            ASSERT_EQ(generate(of == 0 ? R"({"semester":1,"seed":1})" : R"({"seed":1})").status, 200);
            statements[of][round] = counter->statements() - before;
        }
    }
    // The semester's week and the whole college's: the college's setup (four tables), the load,
    // the semester or the semesters, the reference tables and the teachers' rooms.
    for (int of = 0; of < 2; ++of) {
        SCOPED_TRACE(of == 0 ? "a semester" : "the whole college");
        EXPECT_EQ(statements[of][0], statements[of][1]);
        EXPECT_LE(statements[of][0], 11u);
    }
}

}  // namespace
