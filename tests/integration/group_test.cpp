// Groups over real HTTP against a real database: the route's own dispatch, reads without an upper
// bound, the listing by specialty and the whole-record update, and two servers on one database
// that must agree about both.
//
// The suite does not reset the table between tests: every test works on groups and specialties
// of its own.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const std::string Zero =
    R"({"ID":0,"IDSpecialty":0,"Year":0,"IDTeacher":0,"Groupnumber":"","Studentsquantity":0})"
    "\n";
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotGet = "{\"Error\":\"It is not GET method\"}\n";
const std::string Added = "{\"Result\":\"added new Group\"}\n";
const std::string AddFailed = "{\"Error\":\"error add new Group\"}\n";
const std::string Updated = "{\"Result\":\"Successfully updated Group\"}\n";
const std::string UpdateFailed = "{\"Error\":\"error update Group\"}\n";

std::string group(int id, int specialty, int year, int teacher, const std::string& number, int students) {
    return "{\"ID\":" + std::to_string(id) + ",\"IDSpecialty\":" + std::to_string(specialty) +
           ",\"Year\":" + std::to_string(year) + ",\"IDTeacher\":" + std::to_string(teacher) +
           ",\"Groupnumber\":\"" + number + "\",\"Studentsquantity\":" + std::to_string(students) + "}";
}

// Stored when the suite's server has started.
const std::string Group1 = group(1, 3, 1, 1, "101", 25);
const std::string Group2 = group(2, 3, 2, 2, "201", 20);
const std::string Group3 = group(3, 4, 1, 3, "П-11", 15);
const std::string Group4 = group(4, 7, 3, 4, "301", 18);  // changed by the update test
const std::string Group5 = group(5, 14, 2, 5, "Т<1>", 22);  // a refused update leaves it as is

class GroupResource : public SharedServerTest<GroupResource> {
public:
    static constexpr const char* database = "h2_group";

    static void SetUpTestSuite() {
        startServer();
        if (!server->process) return;
        server->database->exec(
            "INSERT INTO `group` (id, id_specialty, year, id_teacher, groupnumber, studentsquantity) VALUES"
            " (1,3,1,1,'101',25), (2,3,2,2,'201',20), (3,4,1,3,'П-11',15), (4,7,3,4,'301',18),"
            " (5,14,2,5,'Т<1>',22)");
    }

protected:
    std::string row(int id) {
        return server->database->scalar(
            "SELECT CONCAT_WS('|', id, id_specialty, year, id_teacher, groupnumber, studentsquantity) FROM `group` "
            "WHERE id = " +
            std::to_string(id));
    }
    std::string bySpecialty(int specialty) {
        return server->get("/api/group/specialty/" + std::to_string(specialty)).body;
    }
};

TEST_F(GroupResource, ReadsAndDispatch) {
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/group/1", Group1 + "\n"},
        {"GET", "/api/group/003", Group3 + "\n"},
        {"GET", "/api/group/0", Zero},
        {"GET", "/api/group/100000", Zero},  // no upper bound
        {"GET", "/api/group/-1", StrconvError},
        {"GET", "/api/group/x", StrconvError},
        {"GET", "/api/group/1/", StrconvError},
        {"DELETE", "/api/group/", NotGet},
        {"DELETE", "/api/group/5", NotGet},
        {"PUT", "/api/group/x", NotGet},
        {"get", "/api/group/1", NotGet},
        {"post", "/api/group/", NotGet},  // lower-case words create nothing
        {"patch", "/api/group/", NotGet},
        {"GET", "/api/group/specialty/4", "[" + Group3 + "]\n"},
        {"GET", "/api/group/specialty/+4", "[" + Group3 + "]\n"},
        {"GET", "/api/group/specialty/9", "null\n"},
        {"GET", "/api/group/specialty/0", "null\n"},
        {"GET", "/api/group/specialty/x", StrconvError},
        {"GET", "/api/group/specialty/-3", StrconvError},
        {"GET", "/api/group/specialty/", StrconvError},
        {"POST", "/api/group/specialty/3", ""},
        {"get", "/api/group/specialty/3", ""},
    };
    expectJsonReplies(*server, cases);
    // The listing by specialty reads the table, in id order (ids 1 and 2 share a specialty).
    EXPECT_EQ(bySpecialty(3), "[" + Group1 + "," + Group2 + "]\n");
    // The full list is read from the table, in its order.
    const std::string all = server->get("/api/group/").body;
    EXPECT_EQ(all.rfind("[" + Group1 + "," + Group2 + "," + Group3 + ",", 0), 0u) << all;
}

TEST_F(GroupResource, ConsoleShowsOnlyTheRequestLine) {
    const struct {
        const char* method;
        const char* target;
        std::string body;
    } cases[] = {
        {"GET", "/api/group/x", ""},
        {"DELETE", "/api/group/5", ""},
        {"POST", "/api/group/", "{"},
        {"POST", "/api/group/", R"({"Year":-1})"},
        {"PATCH", "/api/group/", "[]"},
        {"PATCH", "/api/group/", R"({"ID":999})"},
        {"GET", "/api/group/specialty/x", ""},
        {"POST", "/api/group/specialty/3", ""},
    };
    for (const auto& c : cases) {
        const std::size_t mark = server->outputMark();
        const std::size_t errorMark = server->logFile("error.log").size();
        const std::size_t apiMark = server->logFile("Requests_API.log").size();
        server->call({c.method, c.target, c.body, WithToken});
        // a marker request whose line must follow the one line of the request under test
        server->get("/api/group/0");
        const std::string console = server->process->outputSince(mark, 2);
        EXPECT_EQ(countMatches(console, "\n"), 2u) << c.method << " " << c.target << "\n" << console;
        EXPECT_EQ(countMatches(console, "request from .* to  /api/group/0\n$"), 1u) << console;
        EXPECT_EQ(countMatches(server->logFile("Requests_API.log").substr(apiMark), "\n"), 2u);
        EXPECT_EQ(server->logFile("error.log").substr(errorMark), "") << c.method << " " << c.target;
    }
}

TEST_F(GroupResource, CreateAddsTheStoredGroupToTheListingBySpecialty) {
    const std::string table = server->database->scalar("SELECT COUNT(*) FROM `group`");
    EXPECT_EQ(server->call({"POST", "/api/group/xyz", R"({"IDSpecialty":11,"Year":1,"Groupnumber":"Новая"})", WithToken}).body,
              Added);
    const std::string id = server->database->scalar("SELECT id FROM `group` WHERE groupnumber = 'Новая'");
    ASSERT_NE(id, "");
    EXPECT_EQ(bySpecialty(11), "[" + group(std::stoi(id), 11, 1, 0, "Новая", 0) + "]\n");

    // a given id is stored and listed under it
    EXPECT_EQ(server->call({"POST", "/api/group/", R"({"id":40,"idspecialty":12,"Studentsquantity":9})", WithToken}).body,
              Added);
    EXPECT_EQ(row(40), "40|12|0|0||9");
    EXPECT_EQ(bySpecialty(12), "[" + group(40, 12, 0, 0, "", 9) + "]\n");

    // writes that did not happen add nothing
    const struct {
        std::string body;
    } refused[] = {
        {""},
        {R"({"IDSpecialty":"13"})"},
        {R"({"ID":1,"IDSpecialty":13})"},  // duplicate id, refused by the database
        {R"({"IDSpecialty":13,"Groupnumber":")" + std::string(300, 'x') + "\"}"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(server->call({"POST", "/api/group/", c.body, WithToken}).body, AddFailed) << c.body;
    EXPECT_EQ(bySpecialty(13), "null\n");
    EXPECT_EQ(std::stoi(server->database->scalar("SELECT COUNT(*) FROM `group`")), std::stoi(table) + 2);
    EXPECT_EQ(row(1), "1|3|1|1|101|25");
}

TEST_F(GroupResource, UpdateReplacesTheRowAndTheEntryWhole) {
    EXPECT_EQ(bySpecialty(7), "[" + Group4 + "]\n");
    // fields left out or sent as zero become zero, in the table and in the listing alike
    EXPECT_EQ(server->call({"PATCH", "/api/group/1", R"({"ID":4,"IDSpecialty":8,"Groupnumber":"302","Year":0})", WithToken})
                  .body,
              Updated);
    EXPECT_EQ(row(4), "4|8|0|0|302|0");
    EXPECT_EQ(bySpecialty(8), "[" + group(4, 8, 0, 0, "302", 0) + "]\n");
    EXPECT_EQ(bySpecialty(7), "null\n");
    EXPECT_EQ(server->call({"UPDATE", "/api/group/", R"({"ID":4,"IDSpecialty":8,"Groupnumber":"303"})", WithToken}).body,
              Updated);
    EXPECT_EQ(row(4), "4|8|0|0|303|0");
    EXPECT_EQ(server->get("/api/group/4").body, group(4, 8, 0, 0, "303", 0) + "\n");
    EXPECT_EQ(row(1), "1|3|1|1|101|25");  // the path names no row
}

// Updates of one group that arrive together: whichever lands last, the table and the listing by
// specialty must hold the same record.
TEST_F(GroupResource, ConcurrentUpdatesLeaveTableAndListingAlike) {
    ASSERT_EQ(server->call({"POST", "/api/group/", R"({"ID":60,"IDSpecialty":18,"Groupnumber":"600"})", WithToken}).body,
              Added);
    for (int round = 0; round < 8; ++round) {
        std::vector<std::thread> writers;
        for (int i = 0; i < 24; ++i)
            writers.emplace_back([number = std::to_string(round * 100 + i)] {
                server->call({"PATCH", "/api/group/",
                              R"({"ID":60,"IDSpecialty":18,"Groupnumber":")" + number + "\"}", WithToken});
            });
        for (auto& writer : writers) writer.join();
        const std::string stored = server->database->scalar("SELECT groupnumber FROM `group` WHERE id = 60");
        EXPECT_EQ(bySpecialty(18), "[" + group(60, 18, 0, 0, stored, 0) + "]\n") << "round " << round;
    }
}

TEST_F(GroupResource, UpdateOfAGroupNotInTheTableWritesNothing) {
    const struct {
        const char* method;
        std::string body;
    } cases[] = {
        {"UPDATE", R"({"ID":999,"IDSpecialty":16})"},
        {"PATCH", R"({"IDSpecialty":16})"},  // no ID
        {"PATCH", R"({"ID":5,"IDSpecialty":16,"Groupnumber":")" + std::string(300, 'x') + "\"}"},  // refused by the database
        {"PATCH", R"({"ID":5,"IDSpecialty":-16})"},
        {"PATCH", "null"},
        {"PATCH", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server->call({c.method, "/api/group/", c.body, WithToken}).body, UpdateFailed) << c.body;
    EXPECT_EQ(row(5), "5|14|2|5|Т<1>|22");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM `group` WHERE id = 999 OR id_specialty = 16"), "0");
    EXPECT_EQ(bySpecialty(16), "null\n");
    EXPECT_EQ(bySpecialty(14), "[" + group(5, 14, 2, 5, "Т\\u003c1\\u003e", 22) + "]\n");
}

// The database may be away when the server starts: until it answers nothing is listed or
// updated, and from then on its rows are.
TEST(GroupsWithTheDatabaseAway, ListedAndUpdatedOnceTheDatabaseAnswers) {
    const std::string lateName = "tt_h2_group_late_db";
    ServerUnderTest server;
    server.start("h2_group_late", {{"TIMETABLE_DB_NAME", lateName}});
    ASSERT_TRUE(server.process) << "server did not start";
    server.database->exec("DROP DATABASE IF EXISTS `" + lateName + "`");

    const std::size_t mark = server.outputMark();
    EXPECT_EQ(server.get("/api/group/specialty/3").body, "null\n");
    EXPECT_EQ(countMatches(server.process->outputSince(mark, 2), "\x1b\\[31m Error: \x1b\\[0m"), 1u);
    EXPECT_EQ(server.call({"PATCH", "/api/group/", R"({"ID":1,"IDSpecialty":3})", WithToken}).body, UpdateFailed);
    EXPECT_EQ(server.call({"POST", "/api/group/", R"({"IDSpecialty":3})", WithToken}).body, AddFailed);

    TestDatabase late(lateName);
    ASSERT_TRUE(late.ready());
    late.exec(
        "INSERT INTO `group` (id, id_specialty, year, id_teacher, groupnumber, studentsquantity) VALUES"
        " (1,3,1,1,'101',25), (2,4,2,2,'201',20)");
    EXPECT_EQ(server.get("/api/group/specialty/3").body, "[" + Group1 + "]\n");
    EXPECT_EQ(server.call({"PATCH", "/api/group/", R"({"ID":2,"IDSpecialty":3,"Groupnumber":"202"})", WithToken}).body,
              Updated);
    EXPECT_EQ(server.get("/api/group/specialty/3").body, "[" + Group1 + "," + group(2, 3, 0, 0, "202", 0) + "]\n");
    EXPECT_EQ(late.scalar("SELECT groupnumber FROM `group` WHERE id = 2"), "202");
    server.stop();
}

// Two servers on one database, as behind one proxy: what one of them wrote, or what reached the
// table by other means, the other lists and updates at once.
TEST(GroupsOnTwoServers, EachListsAndUpdatesWhatTheOtherCreatedAtOnce) {
    ServerUnderTest first, second;
    first.start("h2_group_pair");
    ASSERT_TRUE(first.process);
    second.startBeside(first, "h2_group_pair_beside");
    ASSERT_TRUE(second.process);
    const auto listing = [](const ServerUnderTest& s, int specialty) {
        return s.get("/api/group/specialty/" + std::to_string(specialty)).body;
    };
    const auto patch = [](const ServerUnderTest& s, int id, int specialty, const std::string& number) {
        return s.call({"PATCH", "/api/group/",
                       group(id, specialty, 1, 0, number, 0), WithToken}).body;
    };
    // Both have answered a listing before anything is written, so neither reads the table late.
    for (const ServerUnderTest* s : {&first, &second}) EXPECT_EQ(listing(*s, 30), "null\n");

    // Clients at once, each with a group and a specialty of its own: created through one server,
    // listed and updated through the other straight after, and the update seen back through the first.
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client) {
        clients.emplace_back([&, client] {
            const ServerUnderTest& one = client % 2 == 0 ? first : second;
            const ServerUnderTest& other = client % 2 == 0 ? second : first;
            const int id = 800 + client, specialty = 30 + client;
            const std::string number = "Г-" + std::to_string(client);
            for (int round = 0; round < 5; ++round) {
                const std::string mine = number + "-" + std::to_string(round);
                const std::string theirs = mine + "-их";
                if (round == 0) {
                    ASSERT_EQ(one.call({"POST", "/api/group/", group(id, specialty, 1, 0, mine, 0), WithToken}).body,
                              Added);
                } else {
                    ASSERT_EQ(patch(one, id, specialty, mine), Updated);
                }
                EXPECT_EQ(listing(other, specialty), "[" + group(id, specialty, 1, 0, mine, 0) + "]\n") << mine;
                EXPECT_EQ(patch(other, id, specialty, theirs), Updated) << theirs;
                EXPECT_EQ(listing(one, specialty), "[" + group(id, specialty, 1, 0, theirs, 0) + "]\n") << theirs;
            }
        });
    }
    for (auto& c : clients) c.join();

    // A row stored by other means is listed and updated by both.
    first.database->exec(
        "INSERT INTO `group` (id, id_specialty, year, id_teacher, groupnumber, studentsquantity) VALUES "
        "(850,50,1,0,'вне',0)");
    for (const ServerUnderTest* s : {&first, &second})
        EXPECT_EQ(listing(*s, 50), "[" + group(850, 50, 1, 0, "вне", 0) + "]\n");
    EXPECT_EQ(patch(second, 850, 51, "внутри"), Updated);
    EXPECT_EQ(listing(first, 50), "null\n");
    EXPECT_EQ(listing(first, 51), "[" + group(850, 51, 1, 0, "внутри", 0) + "]\n");
    second.stop();
    first.stop();
}

}  // namespace
