// The generation endpoint and the two data feeds over real HTTP: the week built from the input
// files of the working directory, and the teachers and subjects of groups carried out of the
// database in the generator's record form.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <optional>

#include "counted_server.hpp"
#include "generator_inputs.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// Expected from the generation endpoint and both feeds alike, although what they send is JSON
// text.
const std::string PlainText = "text/plain; charset=utf-8";
// The closing newline is part of the reply; bodies are compared whole, byte for byte.
const std::string SevenNulls = "[null,null,null,null,null,null,null]\n";

// ---- generation ---------------------------------------------------------------------------

class GenerationEndpoint : public SharedServerTest<GenerationEndpoint> {
public:
    static constexpr const char* database = "h3_generate";

protected:
    // nullopt removes the file.
    static void inputFile(const std::string& name, const std::optional<std::string>& text) {
        // The tests rewrite these files while the server runs and expect the very next reply to
        // follow them, so the server must not keep an earlier reading.
        const auto path = server->process->workDir() / "input" / name;
        if (text) writeFile(path, *text);
        else std::filesystem::remove(path);
    }
};

// A malformed reply becomes nullopt through the error_code overload, so the calling test can fail
// with its own message instead of an exception from the parser.
std::optional<boost::json::value> parseJson(const std::string& text) {
    boost::system::error_code ec;
    boost::json::value value = boost::json::parse(text, ec);
    if (ec) return std::nullopt;
    return value;
}

// Lessons of one group's day: the number of rows with a subject for subgroup A or B.
std::size_t lessonRows(const boost::json::object& schedule) {
    // A row counts once however many subgroups have a lesson: ["x",""] and ["x","y"] each add 1,
    // ["",""] adds 0.
    std::size_t rows = 0;
    for (const auto& row : schedule.at("Table").as_array()) {
        const auto& subject = row.as_object().at("Subject").as_array();
        if (subject.at(0).as_string() != "" || subject.at(1).as_string() != "") ++rows;
    }
    return rows;
}

// Bad input is not reported through the status: a missing, malformed or out-of-range groups file
// gives the same 200 and the same seven nulls as an empty list.
TEST_F(GenerationEndpoint, InputFilesThatGiveNoGroupsGiveSevenNullDays) {
    const struct {
        const char* what;
        std::optional<std::string> groups;
    } cases[] = {
        {"no groups file", std::nullopt},
        {"not JSON", "[{\"name\": \"ИС-22\""},
        {"a negative quantity", R"([{"name": "ИС-22", "quantity": -1}])"},
        {"a fractional week", R"([{"name": "ИС-22", "subjects": [{"name": "x", "lessons": {"week": 1.5}}]}])"},
        {"no groups at all", "[]"},
    };
    // The teachers stay valid throughout, so only the groups file can be the reason for the nulls.
    inputFile("teachers.json", TwoTeachersInput);
    for (const auto& c : cases) {
        // The first case holds nullopt, which also clears away a groups file left by an earlier
        // test.
        inputFile("groups.json", c.groups);
        const Reply reply = server->get("/api/schedule/generate");
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_EQ(reply.header("Content-Type"), PlainText) << c.what;
        EXPECT_EQ(reply.body, SevenNulls) << c.what;
    }
}

// The groups are valid in each case, so the days are full arrays and not null; the teachers file
// decides only whether the tables hold lessons. An invalid teachers file must act like a missing
// one.
TEST_F(GenerationEndpoint, AWeekIsMondayToSaturdayThenAnEmptySunday) {
    const struct {
        const char* what;
        std::optional<std::string> teachers;
        bool lessonsPlaced;
    } cases[] = {
        {"with teachers", TwoTeachersInput, true},
        {"no teachers file", std::nullopt, false},
        {"invalid teachers file", R"([{"name": "Кузнецов А.И.", "cabinets": 5}])", false},
    };
    inputFile("groups.json", TwoGroupsInput);
    for (const auto& c : cases) {
        inputFile("teachers.json", c.teachers);
        const Reply reply = server->get("/api/schedule/generate");
        EXPECT_EQ(reply.header("Content-Type"), PlainText) << c.what;
        ASSERT_EQ(reply.body.back(), '\n') << c.what;
        const auto week = parseJson(reply.body);
        // The pointer-like check comes first because week is dereferenced right after it, and the
        // assertion ends the test before the code below can index into something that is no array.
        ASSERT_TRUE(week && week->is_array()) << c.what << ": " << reply.body;
        const auto& days = week->as_array();
        ASSERT_EQ(days.size(), 7u) << c.what;

        // Summed over both groups and the whole week: a single weekday without lessons is no
        // failure, as long as the total is above zero when teachers are known.
        std::size_t placed = 0;
        for (std::size_t i = 0; i < days.size(); ++i) {
            const auto& day = days[i].as_array();
            ASSERT_EQ(day.size(), 2u) << c.what << " day " << i;
            // every day lists the groups in name order, each with eleven rows
            EXPECT_EQ(day[0].as_object().at("Group").as_string(), "БД-11") << c.what;
            EXPECT_EQ(day[1].as_object().at("Group").as_string(), "ИС-22") << c.what;
            for (const auto& schedule : day) {
                const auto& object = schedule.as_object();
                // Days are numbered from Sunday as 0, while the array starts on Monday: index 0
                // gives 1, index 5 gives 6, and index 6 gives 7 % 7 = 0.
                EXPECT_EQ(object.at("Day").as_int64(), static_cast<std::int64_t>((i + 1) % 7)) << c.what;
                EXPECT_EQ(object.at("Table").as_array().size(), 11u) << c.what;
                // Sunday still carries both groups with their eleven rows; only the subjects in
                // them must be empty.
                if (i == 6) {
                    EXPECT_EQ(lessonRows(object), 0u) << c.what << ": Sunday has lessons";
                }
                placed += lessonRows(object);
            }
        }
        if (c.lessonsPlaced) EXPECT_GT(placed, 0u) << c.what << ": " << reply.body;
        else EXPECT_EQ(placed, 0u) << c.what << ": lessons without a teacher map";
    }
}

// The method is compared with regard to letter case, so "get" generates nothing. Methods that do
// not generate still get a 200, with an empty body, and must leave the same traces on the console
// and in the log as GET.
TEST_F(GenerationEndpoint, OnlyGetGeneratesButEveryRequestIsLogged) {
    inputFile("groups.json", TwoGroupsInput);
    inputFile("teachers.json", TwoTeachersInput);
    const struct {
        const char* method;
        bool generates;
    } cases[] = {{"POST", false}, {"get", false}, {"PUT", false}, {"GET", true}};
    for (const auto& c : cases) {
        // Console and log keep growing over the suite, so both lengths are taken before the call;
        // what lies beyond them belongs to this request.
        const std::size_t mark = server->outputMark();
        const std::size_t logMark = server->logFile("Requests_API.log").size();
        const Reply reply = server->call({c.method, "/api/schedule/generate", "", {}});
        EXPECT_EQ(reply.status, 200) << c.method;
        // Two opening brackets mean that Monday is an array of groups; the answer for unusable
        // input would start with "[null".
        if (c.generates) EXPECT_EQ(reply.body.substr(0, 2), "[[") << c.method;
        else EXPECT_EQ(reply.body, "") << c.method;

        const std::string console = server->process->outputSince(mark, 1);
        const std::string log = server->logFile("Requests_API.log").substr(logMark);
        const std::string method = c.method;
        // The patterns are regular expressions, with the client's port left open as \d+ because it
        // differs per connection. The console line wraps the method in colour codes and the log
        // line does not. A count of exactly one also catches a request that is logged twice.
        EXPECT_EQ(countMatches(console, "\x1b\\[32m " + method + " \x1b\\[0m  request from  127\\.0\\.0\\.1:\\d+  to  "
                                        "/api/schedule/generate\n"),
                  1u)
            << console;
        EXPECT_EQ(countMatches(log, "\\] " + method + R"( request from 127\.0\.0\.1:\d+ to /api/schedule/generate\n)"),
                  1u)
            << log;
    }
}

// ---- data feeds ---------------------------------------------------------------------------

// The server reaches its database through a statement counter.
class DataFeeds : public CountedServerTest<DataFeeds> {
public:
    static constexpr const char* database = "h3_feeds";


protected:
    void prepare() override { emptyTables(); }

    // Tests that load several data sets in turn call this between them, since the rows they insert
    // reuse the same ids. The name group is a reserved word in MySQL and needs its backquotes.
    static void emptyTables() {
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM `group`; DELETE FROM subjectofgroup;"
            "DELETE FROM subject; DELETE FROM semester");
    }

};

std::string cabinetJson(const std::string& name, bool computer) {
    return R"([{"name":")" + name + R"(","is_computer":)" + (computer ? "true" : "false") + "}]";
}

// The cabinets argument is raw JSON: "null" becomes a JSON null here, not a string.
std::string teacherEntry(const std::string& name, const std::string& cabinets) {
    return R"({"name":")" + name + R"(","cabinets":)" + cabinets + "}";
}

// The rows go in as ids 5, 2, 8, 4, 6 and must come back as 2, 4, 5, 6, 8. The initials fit a cut
// after two bytes of UTF-8: a Cyrillic letter fills both, "Smith" gives "Sm", and "Sи" gives "S"
// because only half of its second letter would fit.
TEST_F(DataFeeds, TeachersCarryTheirDisplayNameAndOwnRoom) {
    server->database->exec(
        "INSERT INTO classroom (id, name, iscomputer) VALUES (7, '204', 1), (3, '105', 0), (9, 'A<1>', 0);"
        "INSERT INTO teacher (id, name, id_classroom, surname, patronymic) VALUES"
        " (5, 'Анна', 3, 'Ильина', 'Сергеевна'),"    // Cyrillic: one letter per initial
        " (2, 'John', 7, 'Smith', 'Paul'),"          // ASCII: two letters per initial
        " (8, 'Ёж', 42, 'Sи', 'Ю'),"                 // no such room; no half letter after S
        " (4, 'Без', 0, '', ''),"                    // empty name parts
        " (6, 'Тег', 9, 'Ли', 'Ка')");
    // A room id without a classroom row, 42 or 0 here, gives null for the cabinets, and empty name
    // parts still leave the space and both dots.
    const std::string expected = "[" + teacherEntry("John Sm.Pa.", cabinetJson("204", true)) + "," +
                                 teacherEntry("Без ..", "null") + "," +
                                 teacherEntry("Анна И.С.", cabinetJson("105", false)) + "," +
                                 teacherEntry("Тег Л.К.", cabinetJson("A\\u003c1\\u003e", false)) + "," +
                                 teacherEntry("Ёж S.Ю.", "null") + "]\n";
    const std::size_t logMark = server->logFile("Requests_API.log").size();
    for (int round = 0; round < 2; ++round) {  // a second request gives the same list, not a longer one
        const Reply reply = server->get("/api/getteachers");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), PlainText);
        EXPECT_EQ(reply.body, expected);
    }
    // Unlike the generation endpoint, this feed answers a POST with the full list.
    EXPECT_EQ(server->call({"POST", "/api/getteachers", "", {}}).body, expected);
    // the feeds do not log their requests
    EXPECT_EQ(server->logFile("Requests_API.log").size(), logMark);

    // With no teachers left the feed sends null, not an empty array.
    server->database->exec("DELETE FROM teacher");
    EXPECT_EQ(server->get("/api/getteachers").body, "null\n");
}

// One teacher fills both Teacher and Teacher2, and the lesson counts are zero whatever the
// database holds. The semester's weeks do not appear in the entry.
std::string subjectEntry(const std::string& name, bool computer, const std::string& teacher) {
    return R"({"Name":")" + name + R"(","IsComputer":)" + (computer ? "true" : "false") + R"(,"Teacher":")" +
           teacher + R"(","Teacher2":")" + teacher +
           R"(","SaveWeek":0,"Lessons":{"Theory":0,"Practice":{"A":0,"B":0},"Week":{"A":0,"B":0}}})";
}

// The reply is one flat list. Group 1 comes first with rows 2 and 5, then group 2 with rows 1 and
// 4; row 3 names group 9, which does not exist, and is left out, and group 3 adds nothing. Of the
// id_stype values used, only 0 gives IsComputer true. Row 4 keeps its place without a teacher,
// with " .." as the name.
TEST_F(DataFeeds, SubjectsOfGroupsGroupByGroupInTableOrder) {
    server->database->exec(
        "INSERT INTO `group` (id, groupnumber) VALUES (1, 'ИС-21'), (2, 'БД-11'), (3, 'Пустая');"
        "INSERT INTO subject (id, shortname, id_stype) VALUES (10, 'ОАиП', 0), (11, 'Ин. яз.', 1), (12, 'A&B', 2);"
        "INSERT INTO teacher (id, name, surname, patronymic) VALUES (5, 'Анна', 'Ильина', 'Сергеевна');"
        "INSERT INTO semester (id, weeksquantity) VALUES (3, 18), (4, 16);"
        // rows of groups 1 and 2 interleaved; one row of a group that does not exist
        "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester) VALUES"
        " (1, 11, 2, 5, 3),"
        " (2, 10, 1, 5, 4),"
        " (3, 99, 9, 5, 3),"
        " (4, 12, 2, 77, 99),"  // no such teacher, no such semester
        " (5, 10, 1, 5, 3)");
    const std::string anna = "Анна И.С.";
    const std::string expected = "[" + subjectEntry("ОАиП", true, anna) + "," + subjectEntry("ОАиП", true, anna) + "," +
                                 subjectEntry("Ин. яз.", false, anna) + "," +
                                 subjectEntry("A\\u0026B", false, " ..") + "]\n";
    // Whatever follows the route's prefix is ignored: even ?group=2 does not narrow the list.
    for (const char* target : {"/api/getgroups/", "/api/getgroups/x/y", "/api/getgroups/?group=2"}) {
        const std::size_t mark = server->outputMark();
        const Reply reply = server->get(target);
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_EQ(reply.header("Content-Type"), PlainText) << target;
        EXPECT_EQ(reply.body, expected) << target;
        // one line per row, in the order of the entries
        EXPECT_EQ(server->process->outputSince(mark, 4), "{4 16}\n{3 18}\n{3 18}\n{0 0}\n") << target;
    }
}

TEST_F(DataFeeds, SubjectsFeedIsNullWithoutRows) {
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"no groups", "INSERT INTO subjectofgroup (id, id_group) VALUES (1, 1)"},
        {"groups without rows", "INSERT INTO `group` (id) VALUES (1), (2)"},
        {"rows of other groups only",
         "INSERT INTO `group` (id) VALUES (1); INSERT INTO subjectofgroup (id, id_group) VALUES (1, 2)"},
    };
    for (const auto& c : cases) {
        // Each case inserts id 1 again, and rows left by the case before could supply the very
        // match that must be absent.
        emptyTables();
        server->database->exec(c.sql);
        const std::size_t mark = server->outputMark();
        EXPECT_EQ(server->get("/api/getgroups/").body, "null\n") << c.what;
        server->get("/api/getteachers");  // a request that prints nothing, to bound the output
        // No line is expected, so the output is read as it stands, without asking for a number of
        // lines.
        EXPECT_EQ(server->process->output().substr(mark), "") << c.what;
    }
}

// A college of `groups` groups with three subjects each, a teacher and a room per group.
std::string collegeSql(int groups) {
    // The result ends without a semicolon and needs at least one group, as the VALUES lists would
    // otherwise be empty. Each reference in it resolves, so the feeds have real teachers, rooms
    // and semesters to look up.
    std::string sql =
        "INSERT INTO subject (id, shortname) VALUES (1, 'ОАиП'), (2, 'БД'), (3, 'Ин. яз.');"
        "INSERT INTO semester (id, weeksquantity) VALUES (1, 18);";
    std::string groupRows, rows, teachers, rooms;
    for (int g = 1; g <= groups; ++g) {
        const std::string id = std::to_string(g);
        groupRows += std::string(g > 1 ? "," : "") + "(" + id + ")";
        teachers += std::string(g > 1 ? "," : "") + "(" + id + ", 'Имя', " + id + ", 'Фамилия', 'Отчество')";
        rooms += std::string(g > 1 ? "," : "") + "(" + id + ", '" + id + "')";
        // The columns are subject, group, teacher and semester: group 2 with subject 3 gives (3,
        // 2, 2, 1). The separator depends on rows being empty, because s starts again at 1 for
        // each group.
        for (int s = 1; s <= 3; ++s)
            rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(s) + ", " + id + ", " + id + ", 1)";
    }
    return sql + "INSERT INTO `group` (id) VALUES " + groupRows + ";" +
           "INSERT INTO teacher (id, name, id_classroom, surname, patronymic) VALUES " + teachers + ";" +
           "INSERT INTO classroom (id, name) VALUES " + rooms + ";" +
           "INSERT INTO subjectofgroup (id_subject, id_group, id_teacher, id_semester) VALUES " + rows;
}

// Guards against a query per row: with one extra statement per group, 20 groups would cost 18
// statements more than 2.
TEST_F(DataFeeds, StatementsPerRequestDoNotGrowWithTheTables) {
    ASSERT_NE(counter->port(), 0);
    const struct {
        const char* target;
        // The key must occur once per entry. "name" would not do for teachers, as it appears in
        // the cabinet as well.
        const char* entryKey;  // counts the entries of the reply
    } feeds[] = {{"/api/getgroups/", "\"Name\":"}, {"/api/getteachers", "\"cabinets\":"}};
    for (const auto& feed : feeds) {
        std::uint64_t statements[2] = {};
        const int sizes[2] = {2, 20};
        for (int i = 0; i < 2; ++i) {
            emptyTables();
            server->database->exec(collegeSql(sizes[i]));
            // Read after the tables are filled, so the difference covers the request alone.
            const std::uint64_t before = counter->statements();
            const Reply reply = server->get(feed.target);
            statements[i] = counter->statements() - before;
            // Proves that the reply really grew, 6 to 60 subjects or 2 to 20 teachers; equal
            // statement counts over equal replies would show nothing.
            const std::size_t perGroup = std::string(feed.target) == "/api/getgroups/" ? 3 : 1;
            EXPECT_EQ(countMatches(reply.body, feed.entryKey), perGroup * sizes[i]) << feed.target;
        }
        // Two zeros would also be equal, so a server that bypassed the counter would pass the next
        // check.
        EXPECT_GT(statements[0], 0u) << feed.target << ": the counter saw no statement";
        EXPECT_EQ(statements[0], statements[1]) << feed.target;
    }
}

}  // namespace
