// Classrooms and buildings over real HTTP against a real database: the classroom route's own
// dispatch (method before id, no bound), the room-type and name lookups, the read-only buildings
// and what the operator sees.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// What a lookup that finds no classroom answers: a record with each field at its zero value
// instead of an error.
const std::string Zero = R"({"ID":0,"Placequantity":0,"Iscomputer":false,"IDBuilding":0,"Name":""})"
                         "\n";
const std::string ZeroBuilding = R"({"ID":0,"Address":""})"
                                 "\n";
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";
const std::string Added = "{\"Result\":\"added new classroom\"}\n";
const std::string AddFailed = "{\"Error\":\"error add new classroom\"}\n";
const std::string Updated = "{\"Result\":\"Successfully updated Classroom\"}\n";
const std::string UpdateFailed = "{\"Error\":\"error update Classroom\"}\n";
// A pattern for countMatches, not plain text, so each [ is escaped. It matches the terminal codes
// that turn red on before the word and off after it.
const std::string RedError = "\x1b\\[31m Error: \x1b\\[0m";

// Writes a record in the field order of the replies, without a newline, so that it serves both
// inside a list and, with "\n" added, as a single reply. The name is not escaped, so it must hold
// no quote, backslash or angle bracket.
std::string room(int id, int places, bool computer, int building, const std::string& name) {
    return "{\"ID\":" + std::to_string(id) + ",\"Placequantity\":" + std::to_string(places) +
           ",\"Iscomputer\":" + (computer ? "true" : "false") + ",\"IDBuilding\":" + std::to_string(building) +
           ",\"Name\":\"" + name + "\"}";
}

// The four rooms split evenly between the lookups: 1 and 3 have computers, 2 and 4 answer as
// lecture rooms.
const std::string Room1 = room(1, 30, true, 1, "A-101");
const std::string Room2 = room(2, 25, false, 1, "Б-202");
const std::string Room3 = room(3, 12, true, 2, "A-101");  // same name, higher id
const std::string Room4 = room(4, 40, false, 2, "Лекционная");
const std::string Building1 = R"({"ID":1,"Address":"ул. Ленина, 1"})";
const std::string Building3 = R"({"ID":3,"Address":"A\u003cB"})";

class ClassroomResource : public SharedServerTest<ClassroomResource> {
public:
    static constexpr const char* database = "h2_classroom";

protected:
    // The rows go before the counter is reset, since the counter cannot fall below an id still in
    // the table. Inserting ids 1 to 4 then moves it on, so the next room created without an id
    // gets 5, which the create test reads back.
    void prepare() override {
        server->database->exec(
            "DELETE FROM classroom; ALTER TABLE classroom AUTO_INCREMENT = 1;"
            "INSERT INTO classroom (id, placequantity, iscomputer, id_building, name) VALUES"
            " (1,30,1,1,'A-101'), (2,25,0,1,'Б-202'), (3,12,1,2,'A-101'), (4,40,0,2,'Лекционная');"
            "DELETE FROM building;"
            "INSERT INTO building (id, address) VALUES (1,'ул. Ленина, 1'), (2,'пр. Мира, 7'), (3,'A<B')");
    }

    // The stored row as text, with iscomputer as 1 or 0: room 1 reads "1|30|1|1|A-101". CONCAT_WS
    // skips NULLs, so a field stored as NULL would shorten the text rather than show as empty.
    std::string row(int id) {
        return server->database->scalar(
            "SELECT CONCAT_WS('|', id, placequantity, iscomputer, id_building, name) FROM classroom WHERE id = " +
            std::to_string(id));
    }
};

TEST_F(ClassroomResource, ReadsListsAndLookups) {
    // An empty expected reply means an empty body, which the list and lookup paths give for
    // methods they do not serve. Methods are case-sensitive, so "get" is not GET. %D0%91 is the
    // letter Б, so names are matched after decoding. The building paths answer POST and DELETE as
    // they answer GET.
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/classroom/", "[" + Room1 + "," + Room2 + "," + Room3 + "," + Room4 + "]\n"},
        {"GET", "/api/classroom/2", Room2 + "\n"},
        {"GET", "/api/classroom/+2", Room2 + "\n"},
        // no bound: any number reads, negatives and ids far beyond the rows give the zero record
        {"GET", "/api/classroom/0", Zero},
        {"GET", "/api/classroom/-4", Zero},
        {"GET", "/api/classroom/100000", Zero},
        {"GET", "/api/classroom/4x", StrconvError},
        {"GET", "/api/classroom/2/", StrconvError},
        {"GET", "/api/classroom/computer/", StrconvError},  // no room-type request with a final slash
        // the method is decided before the id is read
        {"PUT", "/api/classroom/4", NotSupported},
        {"DELETE", "/api/classroom/abc", NotSupported},
        {"get", "/api/classroom/2", NotSupported},
        {"DELETE", "/api/classroom/", ""},
        {"post", "/api/classroom/", ""},
        {"GET", "/api/classroom/computer", "[" + Room1 + "," + Room3 + "]\n"},
        {"GET", "/api/classroom/lecture", "[" + Room2 + "," + Room4 + "]\n"},
        {"POST", "/api/classroom/computer", ""},
        {"get", "/api/classroom/lecture", ""},
        {"GET", "/api/classroom/name/A-101", Room1 + "\n"},
        {"GET", "/api/classroom/name/%D0%91-202", Room2 + "\n"},
        {"GET", "/api/classroom/name/%D0%9D%D0%B5%D1%82", Zero},
        {"GET", "/api/classroom/name/", Zero},
        {"GET", "/api/classroom/name/A-101?x=1", Room1 + "\n"},
        {"POST", "/api/classroom/name/A-101", ""},
        {"GET", "/api/building/", "[" + Building1 + R"(,{"ID":2,"Address":"пр. Мира, 7"},)" + Building3 + "]\n"},
        {"POST", "/api/building/", "[" + Building1 + R"(,{"ID":2,"Address":"пр. Мира, 7"},)" + Building3 + "]\n"},
        {"GET", "/api/building/3", Building3 + "\n"},
        {"DELETE", "/api/building/1", Building1 + "\n"},
        {"GET", "/api/building/99", ZeroBuilding},
        {"GET", "/api/building/x", ZeroBuilding},  // never an ErrorReply
    };
    expectJsonReplies(*server, cases);
    // With no rows the lists must still be an empty array, not null.
    server->database->exec("DELETE FROM classroom");
    EXPECT_EQ(server->get("/api/classroom/").body, "[]\n");
    EXPECT_EQ(server->get("/api/classroom/computer").body, "[]\n");
}

TEST_F(ClassroomResource, RequestLinesAndErrorsTheOperatorSees) {
    const struct {
        const char* method;
        const char* target;
        std::size_t apiLogLines;  // entries in Requests_API.log
        std::size_t errorEntries;  // entries in error.log
    } cases[] = {
        {"DELETE", "/api/classroom/", 1, 0},  // the list operation logs no second line
        {"GET", "/api/classroom/", 1, 0},
        {"GET", "/api/classroom/4x", 1, 1},  // a bad id goes to the error log
        {"PUT", "/api/classroom/4x", 1, 0},
        {"POST", "/api/classroom/lecture", 1, 0},
        {"DELETE", "/api/classroom/name/A", 1, 0},
        {"GET", "/api/building/2", 1, 0},
        // The classroom's writes log a second line, before the write gate refuses one without a token.
        {"POST", "/api/classroom/", 2, 0},
        {"PATCH", "/api/classroom/", 2, 0},
    };
    for (const auto& c : cases) {
        // The logs grow through the whole test, so their sizes are noted before each request, and
        // only what was added after them is counted.
        const std::size_t apiMark = server->logFile("Requests_API.log").size();
        const std::size_t errorMark = server->logFile("error.log").size();
        server->call({c.method, c.target, {}, {}});
        const std::string api = server->logFile("Requests_API.log").substr(apiMark);
        const std::string errors = server->logFile("error.log").substr(errorMark);
        EXPECT_EQ(countMatches(api, " request from "), c.apiLogLines) << c.method << " " << c.target << "\n" << api;
        EXPECT_EQ(countMatches(errors, "Error:"), c.errorEntries) << c.method << " " << c.target << "\n" << errors;
    }
    // The error entry quotes the id as it was sent, so the operator can see which value did not
    // parse.
    EXPECT_NE(server->logFile("error.log").find("parsing id \"4x\""), std::string::npos);
}

TEST_F(ClassroomResource, CreateLogsTwiceAndPrintsTheStoredRecord) {
    const std::size_t mark = server->outputMark();
    const std::size_t apiMark = server->logFile("Requests_API.log").size();
    // The 7 in the path plays no part in a create: the room gets the next free id, 5, and only the
    // request lines show the path.
    const Reply reply =
        server->call({"POST", "/api/classroom/7", R"({"Placequantity":30,"Iscomputer":true,"IDBuilding":2,"Name":"A-105"})",
                      WithToken});
    EXPECT_EQ(reply.body, Added);
    EXPECT_EQ(row(5), "5|30|1|2|A-105");
    // Three lines are due: two for the request and one with the stored record.
    const std::string console = server->process->outputSince(mark, 3);
    // The record is printed as its values in braces, parted by spaces: id, places, computer,
    // building, name. It carries the id given by the database, so it is printed after the insert.
    EXPECT_EQ(countMatches(console, "\n\\{5 30 true 2 A-105\\}\n"), 1u) << console;
    EXPECT_EQ(countMatches(server->logFile("Requests_API.log").substr(apiMark), "POST request from .* to /api/classroom/7\n"),
              2u);

    // a given id is stored and printed as it is
    const std::size_t mark2 = server->outputMark();
    EXPECT_EQ(server->call({"POST", "/api/classroom/", R"({"id":40,"name":"Зал"})", WithToken}).body, Added);
    // Lower-case keys are read as well, and fields the body leaves out are stored as 0 and not as
    // NULL: a NULL would be missing between the bars.
    EXPECT_EQ(row(40), "40|0|0|0|Зал");
    EXPECT_EQ(countMatches(server->process->outputSince(mark2, 3), "\n\\{40 0 false 0 Зал\\}\n"), 1u);
}

TEST_F(ClassroomResource, FailedCreatesAreToldAndShownInRed) {
    // The first four bodies fail to decode or do not fit a field's type; the last decodes and
    // fails only at the insert. The client gets the same text for both kinds.
    const struct {
        std::string body;
    } cases[] = {
        {""},
        {"[1]"},
        {R"({"Iscomputer":1})"},
        {R"({"Placequantity":-3})"},
        {R"({"ID":1,"Name":"Дубль"})"},  // the database refuses a duplicate id: a failure, never success
    };
    for (const auto& c : cases) {
        const std::size_t mark = server->outputMark();
        const std::size_t errorMark = server->logFile("error.log").size();
        EXPECT_EQ(server->call({"POST", "/api/classroom/", c.body, WithToken}).body, AddFailed) << c.body;
        // two request lines, then the red error line
        const std::string console = server->process->outputSince(mark, 3);
        EXPECT_EQ(countMatches(console, RedError), 1u) << c.body << "\n" << console;
        EXPECT_EQ(countMatches(console, "\\{"), 0u) << console;  // no stored record to print
        EXPECT_EQ(countMatches(server->logFile("error.log").substr(errorMark), "Error:"), 1u) << c.body;
    }
    // Still the four rooms of the set-up, and room 1 below keeps its name, so the duplicate
    // neither added a row nor wrote over one.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM classroom"), "4");
    EXPECT_EQ(row(1), "1|30|1|1|A-101");
}

TEST_F(ClassroomResource, UpdateWritesTheNonZeroFieldsOfTheBodysRow) {
    // Longer than the name column holds, so the update decodes well and is refused only by the
    // database.
    const std::string tooLong(300, 'x');
    const struct {
        const char* method;
        std::string body;
        std::string reply;
    } cases[] = {
        {"PATCH", R"({"ID":2,"Placequantity":50,"Name":""})", Updated},
        {"UPDATE", R"({"ID":4,"Iscomputer":true,"IDBuilding":0})", Updated},
        {"PATCH", R"({"Name":"Никто"})", Updated},         // no ID: no row
        {"PATCH", R"({"ID":77,"Name":"Никто"})", Updated},  // no such row
        {"PATCH", R"({"ID":3,"Name":")" + tooLong + "\"}", UpdateFailed},  // refused by the database
        {"PATCH", R"({"ID":"3"})", UpdateFailed},
        {"UPDATE", "", UpdateFailed},
    };
    // Each request names room 1 in its path while the bodies name others or none, so the rows
    // below show which of the two ids counts. Success is answered even where no row matched, as
    // with ID 77.
    for (const auto& c : cases)
        EXPECT_EQ(server->call({c.method, "/api/classroom/1", c.body, WithToken}).body, c.reply) << c.body;
    // Untouched, though the path of each update named it: the row is chosen by the ID in the body.
    EXPECT_EQ(row(1), "1|30|1|1|A-101");
    // Placequantity went from 25 to 50, while the empty Name in the same body left the stored name
    // alone.
    EXPECT_EQ(row(2), "2|50|0|1|Б-202");
    EXPECT_EQ(row(3), "3|12|1|2|A-101");
    // Iscomputer was written and "IDBuilding":0 was skipped, so the building is still 2. A zero in
    // the body means "leave as it is", so an update cannot set a number back to 0.
    EXPECT_EQ(row(4), "4|40|1|2|Лекционная");

    // a body that does not decode is one plain console line, not the error log
    const std::size_t mark = server->outputMark();
    const std::size_t errorMark = server->logFile("error.log").size();
    server->call({"PATCH", "/api/classroom/", "{", WithToken});
    const std::string console = server->process->outputSince(mark, 3);
    // The decode failure comes after both request lines, so a PATCH is logged twice even when its
    // body is unusable.
    EXPECT_EQ(countMatches(console, "request from"), 2u) << console;
    EXPECT_EQ(countMatches(console, RedError), 0u) << console;
    EXPECT_EQ(server->logFile("error.log").substr(errorMark), "");
}

}  // namespace
