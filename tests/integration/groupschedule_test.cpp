// Group timetable entries over real HTTP against a real database: the standard dispatch with its
// row-count bound, the "day/" form that lists timetable days, and the writes.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// The reply for an id that passes the bound but has no row, such as 0 or 11 with ten rows stored.
// The newline is a separate literal because a raw string would keep `\n` as two characters.
const std::string Zero =
    R"({"ID":0,"IDSubject":0,"IDGroup":0,"IDSchedule":0,"IDLessonnumber":0,"IDClassroom":0})"
    "\n";
// Answers both a path that is no number and a number outside the bound, so "monday", -1 and 12
// read alike to the client; only the console tells them apart.
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";
const std::string UndefinedDay = "{\"Error\":\"undefined day error\"}\n";
const std::string Added = "{\"Result\":\"added new ScheduleOfGroup\"}\n";
const std::string AddFailed = "{\"Error\":\"error add new ScheduleOfGroup\"}\n";
// Says that the update ran, not that a row changed: a body without an ID gets this reply too.
const std::string Updated = "{\"Result\":\"updated ScheduleOfGroup\"}\n";
const std::string UpdateFailed = "{\"Error\":\"error update ScheduleOfGroup\"}\n";

// Builds the JSON with the same formulas that `prepare` uses for the columns, so a change to one
// needs the same change in the other. For id 3 they give subject 103, group 3 % 3 + 1 = 1,
// schedule 3 % 4 + 1 = 4, lesson number 3 % 6 + 1 = 4 and classroom 23. There is no trailing
// newline, so the text fits inside a list as well.
std::string entry(int id) {
    // the ten stored entries follow one pattern, so that any of them can be named by its id
    return "{\"ID\":" + std::to_string(id) + ",\"IDSubject\":" + std::to_string(id + 100) +
           ",\"IDGroup\":" + std::to_string(id % 3 + 1) + ",\"IDSchedule\":" + std::to_string(id % 4 + 1) +
           ",\"IDLessonnumber\":" + std::to_string(id % 6 + 1) + ",\"IDClassroom\":" + std::to_string(id + 20) + "}";
}

// These three mirror the `schedule` rows inserted by `prepare`, with the 0 and 1 columns shown as
// false and true. They must be changed together.
const std::string Monday1 = R"({"ID":1,"IsShort":false,"IDGroup":1,"IsEvenWeek":false,"Weekday":"monday"})";
const std::string Monday2 = R"({"ID":2,"IsShort":true,"IDGroup":2,"IsEvenWeek":true,"Weekday":"monday"})";
const std::string Friday3 = R"({"ID":3,"IsShort":false,"IDGroup":1,"IsEvenWeek":true,"Weekday":"friday"})";

class GroupScheduleResource : public SharedServerTest<GroupScheduleResource> {
public:
    static constexpr const char* database = "h2_groupschedule";

protected:
    // Ten entries with ids 1..10 and three timetable days.
    void prepare() override {
        std::string values;
        for (int id = 1; id <= 10; ++id) {
            if (id > 1) values += ",";
            values += "(" + std::to_string(id) + "," + std::to_string(id + 100) + "," + std::to_string(id % 3 + 1) +
                      "," + std::to_string(id % 4 + 1) + "," + std::to_string(id % 6 + 1) + "," +
                      std::to_string(id + 20) + ")";
        }
        // The delete has to precede the ALTER, since the counter cannot be set below an id still
        // in the table. Inserting ids 1 to 10 then moves it on to 11, the id that the write test
        // expects for its first create without an ID.
        server->database->exec(
            "DELETE FROM scheduleofgroup; ALTER TABLE scheduleofgroup AUTO_INCREMENT = 1;"
            "INSERT INTO scheduleofgroup (id, id_subject, id_group, id_schedule, id_lessonnumber, id_classroom) VALUES " +
            values +
            ";DELETE FROM schedule;"
            "INSERT INTO schedule (id, is_short, id_group, is_even_week, weekday) VALUES"
            " (1,0,1,0,'monday'), (2,1,2,1,'monday'), (3,0,1,1,'friday')");
    }

    // Joins the columns into one string, so a single comparison covers the whole row: id 1 starts
    // as "1|101|2|2|2|21". CONCAT_WS skips NULLs, so a NULL column would show as a missing part.
    std::string row(int id) {
        return server->database->scalar(
            "SELECT CONCAT_WS('|', id, id_subject, id_group, id_schedule, id_lessonnumber, id_classroom) "
            "FROM scheduleofgroup WHERE id = " +
            std::to_string(id));
    }
};

TEST_F(GroupScheduleResource, ReadsDayFormAndDispatch) {
    std::string all = "[";
    for (int id = 1; id <= 10; ++id) all += (id > 1 ? "," : "") + entry(id);
    all += "]\n";
    // DELETE with id 12 gets the bound error while PUT with id 3 gets the method error, so the id
    // is checked before the method. Saturday is a valid day with nothing stored and gives an empty
    // list, whereas "sunday" and "Monday" are refused as names.
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/groupschedule/", all},
        {"DELETE", "/api/groupschedule/", ""},
        {"GET", "/api/groupschedule/3", entry(3) + "\n"},
        {"GET", "/api/groupschedule/0", Zero},
        {"GET", "/api/groupschedule/11", Zero},  // rows + 1 passes the bound
        {"GET", "/api/groupschedule/12", StrconvError},
        {"GET", "/api/groupschedule/-1", StrconvError},
        {"PUT", "/api/groupschedule/3", NotSupported},
        {"get", "/api/groupschedule/3", NotSupported},
        {"DELETE", "/api/groupschedule/12", StrconvError},
        // the day form, whatever the method other than the write words
        {"GET", "/api/groupschedule/day/monday", "[" + Monday1 + "," + Monday2 + "]\n"},
        {"DELETE", "/api/groupschedule/day/friday", "[" + Friday3 + "]\n"},
        {"get", "/api/groupschedule/day/friday", "[" + Friday3 + "]\n"},
        {"GET", "/api/groupschedule/day/friday?week=2", "[" + Friday3 + "]\n"},
        {"GET", "/api/groupschedule/day/saturday", "[]\n"},
        {"GET", "/api/groupschedule/day/Monday", UndefinedDay},
        {"GET", "/api/groupschedule/day/sunday", UndefinedDay},
        {"GET", "/api/groupschedule/day/", UndefinedDay},
        {"GET", "/api/groupschedule/day/monday/", UndefinedDay},
        {"GET", "/api/groupschedule/week/day/monday", UndefinedDay},  // the name is "week/monday"
        {"GET", "/api/groupschedule/day/day/monday", UndefinedDay},   // only the first "day/" goes
        {"GET", "/api/groupschedule/monday", StrconvError},
        {"GET", "/api/groupschedule/day", StrconvError},
    };
    expectJsonReplies(*server, cases);
}

TEST_F(GroupScheduleResource, RequestLinesAndConsole) {
    // "monday" and 12 get the same reply, but only the first fails to parse and prints the extra
    // console line; 12 is a number and fails on the bound.
    const struct {
        const char* method;
        const char* target;
        std::size_t apiLogLines;
        std::size_t parseFailureLines;  // "parsing id" on the console
    } cases[] = {
        {"DELETE", "/api/groupschedule/", 2, 0},  // the list operation logs a second line
        {"GET", "/api/groupschedule/", 2, 0},
        {"GET", "/api/groupschedule/day/monday", 1, 0},
        {"GET", "/api/groupschedule/day/sunday", 1, 0},
        {"GET", "/api/groupschedule/monday", 1, 1},
        {"GET", "/api/groupschedule/12", 1, 0},
    };
    for (const auto& c : cases) {
        // Both marks are taken before the call, so that the counts below leave out lines from
        // earlier requests.
        const std::size_t apiMark = server->logFile("Requests_API.log").size();
        const std::size_t mark = server->outputMark();
        server->call({c.method, c.target, {}, {}});
        const std::string console = server->process->outputSince(mark, c.apiLogLines + c.parseFailureLines);
        EXPECT_EQ(countMatches(server->logFile("Requests_API.log").substr(apiMark), " request from "), c.apiLogLines)
            << c.method << " " << c.target;
        EXPECT_EQ(countMatches(console, "parsing id"), c.parseFailureLines) << c.target << "\n" << console;
    }
}

TEST_F(GroupScheduleResource, WritesIgnoreThePath) {
    // The create without an ID must stay ahead of the one with id 30, which would push the counter
    // to 31 and break the check of row 11. The second body also shows that keys match whatever
    // their case.
    const std::vector<WriteCase> cases = {
        // a day form in the path is no read for the write words
        {"POST", "/api/groupschedule/day/monday", R"({"IDSubject":7,"IDGroup":2,"IDSchedule":1,"IDLessonnumber":3,"IDClassroom":9})", Added},
        {"POST", "/api/groupschedule/abc", R"({"id":30,"idclassroom":4})", Added},
        {"POST", "/api/groupschedule/", R"({"ID":3})", AddFailed},  // duplicate id: the write did not happen
        {"POST", "/api/groupschedule/", "{\"IDGroup\":1.5}", AddFailed},
        {"PATCH", "/api/groupschedule/day/friday", R"({"ID":3,"IDClassroom":99,"IDGroup":0})", Updated},
        {"UPDATE", "/api/groupschedule/1", R"({"ID":4,"IDSubject":55})", Updated},
        {"PATCH", "/api/groupschedule/", R"({"IDSubject":66})", Updated},  // no ID: no row
        {"PATCH", "/api/groupschedule/", "[]", UpdateFailed},
    };
    expectWriteReplies(*server, cases);
    EXPECT_EQ(row(11), "11|7|2|1|3|9");
    EXPECT_EQ(row(30), "30|0|0|0|0|4");
    // A zero in an update leaves the column alone: IDGroup 0 keeps the stored 1, while the
    // classroom goes from 23 to 99. Fields left out are kept as well.
    EXPECT_EQ(row(3), "3|103|1|4|4|99");
    EXPECT_EQ(row(4), "4|55|2|1|5|24");
    // Row 1 is untouched although one update had its id in the path and another named no ID.
    EXPECT_EQ(row(1), "1|101|2|2|2|21");
    // Ten prepared rows plus the two successful creates, 11 and 30.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM scheduleofgroup"), "12");
    // The write words sent to a "day/" path leave the timetable days as they were.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM schedule"), "3");

    // what the operator sees of bodies that do not decode: a plain line for a create, a red
    // error (console and error log) for an update
    const struct {
        const char* method;
        std::size_t redLines;
        std::size_t errorEntries;
    } failures[] = {
        {"POST", 0, 0},
        {"PATCH", 1, 1},
    };
    for (const auto& f : failures) {
        const std::size_t mark = server->outputMark();
        const std::size_t errorMark = server->logFile("error.log").size();
        server->call({f.method, "/api/groupschedule/", "{", WithToken});
        const std::string console = server->process->outputSince(mark, 2);
        // Two lines in both cases, the request line and one about the body; the cases differ in
        // whether that second line is red.
        EXPECT_EQ(countMatches(console, "\n"), 2u) << f.method << "\n" << console;
        // The pattern is a regular expression, so the bracket of the colour code is escaped.
        EXPECT_EQ(countMatches(console, "\x1b\\[31m Error: \x1b\\[0m"), f.redLines) << f.method << "\n" << console;
        EXPECT_EQ(countMatches(server->logFile("error.log").substr(errorMark), "Error:"), f.errorEntries) << f.method;
    }
}

}  // namespace
