// The teacher resource over real HTTP against a real database: dispatch, bounds, replies and
// what the operator sees.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// Sends reads and writes to the teacher resource and checks them from three sides: the reply, the
// rows found by querying the database directly, and the text added to the console and the logs.
// prepare() supplies five rows, and their number is part of the expectations, because a read
// accepts ids up to the row count plus one. An accepted id without a row yields the zero record
// defined here, not an error. Writes take their row from the body and can report success without
// changing anything, so those tests query the table afterwards.
const std::string Zero = R"({"ID":0,"Name":"","IDClassroom":0,"Surname":"","Patronymic":""})"
                         "\n";
// Covers more than text that is not a number: an id outside the accepted range gets the same
// reply, so 7 and x cannot be told apart by the client.
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";

// Builds one record without a final newline, so that callers can join records into a list. Strings
// go in unescaped: a caller must pass them as they should appear in the reply, as the list test
// does for < and &. Key order is fixed here and is part of what is compared.
std::string teacherJson(int id, const std::string& name, int room, const std::string& surname,
                        const std::string& patronymic) {
    return "{\"ID\":" + std::to_string(id) + ",\"Name\":\"" + name + "\",\"IDClassroom\":" + std::to_string(room) +
           ",\"Surname\":\"" + surname + "\",\"Patronymic\":\"" + patronymic + "\"}";
}

class TeacherResource : public SharedServerTest<TeacherResource> {
public:
    static constexpr const char* database = "teacher";

protected:
    // Five teachers with ids 1..5; the tests that write restore this before they run.
    void prepare() override {
        // The counter is reset because DELETE does not do it. After ids 1 to 5 the next generated
        // id is 6, which the create test relies on, and five rows make 6 the highest id a read
        // accepts. Adding a row here shifts both.
        server->database->exec(
            "DELETE FROM teacher; ALTER TABLE teacher AUTO_INCREMENT = 1;"
            "INSERT INTO teacher (id, name, id_classroom, surname, patronymic) VALUES"
            " (1,'Анна',3,'Ильина','Сергеевна'), (2,'Борис',4,'Котов','Ильич'), (3,'Вера',5,'Орлова','Павловна'),"
            " (4,'Глеб',6,'Панов','Олегович'), (5,'Дина',7,'Рябова','Юрьевна')");
    }
};

// Here the id is judged before the method: DELETE on 3 is told that the method is not supported,
// but DELETE on 7 or x gets the id error. Without an id, a method other than GET yields an empty
// body. The path is decoded before parsing, so %35 reads as 5.
TEST_F(TeacherResource, ReadsAndDispatch) {
    const std::string row5 = teacherJson(5, "Дина", 7, "Рябова", "Юрьевна") + "\n";
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/teacher/5", row5},
        {"GET", "/api/teacher/+5", row5},
        {"GET", "/api/teacher/005", row5},
        {"GET", "/api/teacher/5?x=1", row5},
        {"GET", "/api/teacher/%35", row5},
        {"GET", "/api/teacher/0", Zero},
        {"GET", "/api/teacher/6", Zero},  // rows + 1 passes the bound
        {"GET", "/api/teacher/7", StrconvError},
        {"GET", "/api/teacher/-1", StrconvError},
        {"GET", "/api/teacher/5/", StrconvError},
        {"GET", "/api/teacher/x", StrconvError},
        {"GET", "/api/teacher/99999999999999999999", StrconvError},
        {"DELETE", "/api/teacher/3", NotSupported},
        {"PUT", "/api/teacher/3", NotSupported},
        {"get", "/api/teacher/3", NotSupported},  // method words are case-sensitive
        {"DELETE", "/api/teacher/x", StrconvError},
        {"DELETE", "/api/teacher/7", StrconvError},
        {"DELETE", "/api/teacher/", ""},
        {"get", "/api/teacher/", ""},
    };
    expectJsonReplies(*server, cases);
}

TEST_F(TeacherResource, ListInTableOrderWithEscapes) {
    server->database->exec("UPDATE teacher SET name = 'A<b>&c' WHERE id = 2");
    const Reply reply = server->get("/api/teacher/");
    EXPECT_EQ(reply.body, "[" + teacherJson(1, "Анна", 3, "Ильина", "Сергеевна") + "," +
                              teacherJson(2, "A\\u003cb\\u003e\\u0026c", 4, "Котов", "Ильич") + "," +
                              teacherJson(3, "Вера", 5, "Орлова", "Павловна") + "," +
                              teacherJson(4, "Глеб", 6, "Панов", "Олегович") + "," +
                              teacherJson(5, "Дина", 7, "Рябова", "Юрьевна") + "]\n");
    server->database->exec("DELETE FROM teacher");
    EXPECT_EQ(server->get("/api/teacher/").body, "[]\n");
}

// The path is ignored on create, whether it ends in 42 or abc, and keys match in any letter case,
// as "id" and "NAME" show. Fields left out are stored as 0 or empty text, hence "40|Жанна|0||".
TEST_F(TeacherResource, CreateAssignsIdsAndStoresEveryColumn) {
    const struct {
        const char* target;
        std::string body;
        std::string reply;
        const char* expectRow;  // SELECT by name, "" when nothing is inserted
    } cases[] = {
        {"/api/teacher/42", R"({"Name":"Ева","IDClassroom":9,"Surname":"Лис","Patronymic":"Ю"})",
         "{\"Result\":\"added new teacher\"}\n", "6|Ева|9|Лис|Ю"},
        {"/api/teacher/abc", R"({"id":40,"NAME":"Жанна"})", "{\"Result\":\"added new teacher\"}\n",
         "40|Жанна|0||"},
        {"/api/teacher/", "", "{\"Error\":\"error add new teacher\"}\n", ""},
        {"/api/teacher/", "[]", "{\"Error\":\"error add new teacher\"}\n", ""},
        {"/api/teacher/", R"({"ID":-1})", "{\"Error\":\"error add new teacher\"}\n", ""},
        {"/api/teacher/", R"({"Name":1})", "{\"Error\":\"error add new teacher\"}\n", ""},
        // a duplicate id is a write that did not happen: told as a failure, never as success
        {"/api/teacher/", R"({"ID":1,"Name":"Дубль"})", "{\"Error\":\"error add new teacher\"}\n", ""},
    };
    // The order of the cases matters: the body without an id must run first to get 6. After the
    // row with id 40, the next generated id would be 41.
    for (const auto& c : cases) {
        const Reply reply = server->call({"POST", c.target, c.body, WithToken});
        EXPECT_EQ(reply.body, c.reply) << c.body;
    }
    const auto rows = server->database->rows(
        "SELECT CONCAT_WS('|', id, name, id_classroom, surname, patronymic) FROM teacher WHERE id > 5 ORDER BY id");
    // Exactly two rows above id 5 also shows that the five refused bodies inserted nothing. The
    // check is an ASSERT because the next lines index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "6|Ева|9|Лис|Ю");
    EXPECT_EQ(rows[1][0], "40|Жанна|0||");
    // The refused duplicate must not have overwritten the row that already held id 1.
    EXPECT_EQ(server->database->scalar("SELECT name FROM teacher WHERE id = 1"), "Анна");
    EXPECT_NE(server->logFile("error.log").find("Duplicate"), std::string::npos) << server->logFile("error.log");

    // null is the zero record, inserted as such
    EXPECT_EQ(server->call({"POST", "/api/teacher/", "null", WithToken}).body, "{\"Result\":\"added new teacher\"}\n");
    // Row 40 also has room 0 but has a name, so only the record made from null is counted. That
    // insert has to follow the check for two rows above, which it would break.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM teacher WHERE name = '' AND id_classroom = 0"), "1");
}

// An empty Name in the body leaves the stored name as it was, so row 3 changes only its surname. A
// success reply does not prove that a row changed: a body without an ID and one with ID 77 get the
// same answer.
TEST_F(TeacherResource, UpdateWritesOnlyNonZeroFieldsOfTheBodysRow) {
    const struct {
        const char* method;
        std::string body;
        std::string reply;
    } cases[] = {
        {"PATCH", R"({"ID":3,"Name":"","Surname":"Новикова"})", "{\"Result\":\"updated teacher\"}\n"},
        {"UPDATE", R"({"ID":4,"IDClassroom":11})", "{\"Result\":\"updated teacher\"}\n"},
        {"PATCH", R"({"Name":"Никто"})", "{\"Result\":\"updated teacher\"}\n"},        // no ID: no row
        {"PATCH", R"({"ID":77,"Name":"Никто"})", "{\"Result\":\"updated teacher\"}\n"},  // no such row
        {"PATCH", R"({"ID":"3"})", "{\"Error\":\"error update teacher\"}\n"},
        {"PATCH", "", "{\"Error\":\"error update teacher\"}\n"},
    };
    const std::size_t mark = server->outputMark();
    for (const auto& c : cases) {
        // the path names no row: only the body's ID does
        EXPECT_EQ(server->call({c.method, "/api/teacher/1", c.body, WithToken}).body, c.reply) << c.body;
    }
    const auto rows = server->database->rows(
        "SELECT CONCAT_WS('|', id, name, id_classroom, surname, patronymic) FROM teacher ORDER BY id");
    // Still five rows: an update that matches no row must not insert one. It also guards the
    // indexing below.
    ASSERT_EQ(rows.size(), 5u);
    // Every request was sent to /api/teacher/1, so an unchanged first row shows that the path did
    // not choose the row.
    EXPECT_EQ(rows[0][0], "1|Анна|3|Ильина|Сергеевна");
    EXPECT_EQ(rows[2][0], "3|Вера|5|Новикова|Павловна");
    EXPECT_EQ(rows[3][0], "4|Глеб|11|Панов|Олегович");
    // a body that does not decode is an error the operator sees, in red and in the error log
    const std::string console = server->process->outputSince(mark, 1);
    // The two come from the ID given as a string and from the empty body; updates that match no
    // row add no error.
    EXPECT_EQ(countMatches(console, "\x1b\\[31m Error: \x1b\\[0m"), 2u) << console;
}

TEST_F(TeacherResource, RequestLinesOnConsoleAndInTheApiLog) {
    const std::size_t mark = server->outputMark();
    const std::size_t logMark = server->logFile("Requests_API.log").size();
    // %31 decodes to 1, and the log is expected to show the decoded path /api/teacher/1.
    server->get("/api/teacher/%31");
    server->call({"DELETE", "/api/teacher/", {}, {}});
    server->get("/api/teacher/x");
    // %0A is an encoded line feed. Written decoded, it would split the entry and let the client
    // begin a log line of its own, so the log must keep it as %0A.
    server->get("/api/teacher/%0AForged");

    const std::string console = server->process->outputSince(mark, 6);
    const std::string log = server->logFile("Requests_API.log").substr(logMark);
    // one line for the read, two for the list operation of a non-GET, one for each error case
    EXPECT_EQ(countMatches(log, R"(\[\d{1,2}:\d\d(AM|PM)\] GET request from 127\.0\.0\.1:\d+ to /api/teacher/1\n)"), 1u)
        << log;
    EXPECT_EQ(countMatches(log, R"(\] DELETE request from 127\.0\.0\.1:\d+ to /api/teacher/\n)"), 2u) << log;
    EXPECT_EQ(countMatches(log, R"(to /api/teacher/%0AForged\n)"), 1u) << log;
    // The console needs its own pattern: its time has spaces inside the brackets and no AM or PM,
    // and the method stands between colour codes, 32 being green.
    EXPECT_EQ(countMatches(console,
                           "\\[ \\d\\d:\\d\\d \\]  \x1b\\[32m GET \x1b\\[0m  request from  127\\.0\\.0\\.1:\\d+  to  "
                           "/api/teacher/1\n"),
              1u)
        << console;
    // The quoted x limits the match to that one request, so a parse error from the line feed path
    // is not counted.
    EXPECT_EQ(countMatches(console, "parsing id \"x\": invalid syntax\n"), 1u) << console;
}

}  // namespace
