// Semesters over real HTTP against a real database: a read-only member (no write words), its
// row-count bound, and the "weeks/" form.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";

std::string semester(int id, int weeks) {
    return "{\"ID\":" + std::to_string(id) + ",\"Weeksquantity\":" + std::to_string(weeks) + "}";
}

const std::string Eighteen = "[" + semester(1, 18) + "," + semester(2, 18) + "]\n";

class SemesterResource : public SharedServerTest<SemesterResource> {
public:
    static constexpr const char* database = "h2_semester";

    static void SetUpTestSuite() {
        startServer();
        if (server->process)
            server->database->exec("INSERT INTO semester (id, weeksquantity) VALUES (1,18), (2,18), (3,16), (4,20)");
    }
};

TEST_F(SemesterResource, ReadsWeeksFormAndDispatch) {
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/semester/3", semester(3, 16) + "\n"},
        {"GET", "/api/semester/5", "{\"ID\":0,\"Weeksquantity\":0}\n"},  // rows + 1 passes the bound
        {"GET", "/api/semester/6", StrconvError},
        {"GET", "/api/semester/-1", StrconvError},
        {"GET", "/api/semester/day/3", StrconvError},
        {"PUT", "/api/semester/2", NotSupported},
        {"get", "/api/semester/2", NotSupported},
        // no write words here: they are dispatched like any other method, and pass no write gate
        {"POST", "/api/semester/2", NotSupported},
        {"PATCH", "/api/semester/2", NotSupported},
        {"UPDATE", "/api/semester/x", StrconvError},
        {"POST", "/api/semester/", ""},
        {"PATCH", "/api/semester/", ""},
        // the weeks form, whatever the method
        {"GET", "/api/semester/weeks/18", Eighteen},
        {"DELETE", "/api/semester/weeks/18", Eighteen},
        {"POST", "/api/semester/weeks/18", Eighteen},
        {"GET", "/api/semester/weeks/+18", Eighteen},
        {"GET", "/api/semester/weeks/16", "[" + semester(3, 16) + "]\n"},
        {"GET", "/api/semester/weeks/17", "[]\n"},
        {"GET", "/api/semester/weeks/x", StrconvError},
        {"GET", "/api/semester/weeks/-2", StrconvError},
        {"GET", "/api/semester/weeks/", StrconvError},
        {"GET", "/api/semester/weeks/18/", StrconvError},
        {"GET", "/api/semester/1/weeks/18", StrconvError},  // the number must follow the prefix
        {"GET", "/api/semester/xweeks/18", StrconvError},
    };
    // every request carries a record, which no method may store
    expectJsonReplies(*server, cases, R"({"ID":9,"Weeksquantity":1})");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM semester"), "4");

    // The list comes in the database's own order (here that of the index on weeksquantity).
    std::string all = "[";
    for (const auto& row : server->database->rows("SELECT * FROM semester"))
        all += (all.size() > 1 ? "," : "") + semester(std::stoi(row[0]), std::stoi(row[1]));
    EXPECT_EQ(server->get("/api/semester/").body, all + "]\n");
}

TEST_F(SemesterResource, RequestLinesAndConsole) {
    const struct {
        const char* method;
        const char* target;
        std::size_t apiLogLines;
        std::size_t parseFailureLines;  // "parsing id" on the console
    } cases[] = {
        {"POST", "/api/semester/", 2, 0},  // the list operation logs a second line
        {"GET", "/api/semester/", 2, 0},
        {"GET", "/api/semester/weeks/18", 1, 0},
        {"GET", "/api/semester/weeks/x", 1, 0},  // a bad weeks number is told only to the client
        {"GET", "/api/semester/day/3", 1, 1},
        {"GET", "/api/semester/6", 1, 0},
    };
    for (const auto& c : cases) {
        const std::size_t apiMark = server->logFile("Requests_API.log").size();
        const std::size_t mark = server->outputMark();
        server->call({c.method, c.target, {}, {}});
        server->get("/api/semester/0");  // a marker: its line follows everything of the call above
        const std::string console = server->process->outputSince(mark, c.apiLogLines + c.parseFailureLines + 1);
        EXPECT_EQ(countMatches(server->logFile("Requests_API.log").substr(apiMark), " request from "), c.apiLogLines + 1)
            << c.method << " " << c.target;
        EXPECT_EQ(countMatches(console, "\n"), c.apiLogLines + c.parseFailureLines + 1) << c.target << "\n" << console;
        EXPECT_EQ(countMatches(console, "parsing id \"day/3\""), c.parseFailureLines) << c.target << "\n" << console;
    }
}

}  // namespace
