// Guessing tokens over real HTTP, against a server with the default limit of 10 failed checks a
// minute per client host: the session check and the write gate count together, the eleventh
// failure gets 429 with Retry-After, the listed token keeps working throughout, and what follows
// leaves no request line per try in the API log or on the console.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const Headers Wrong{{"Authorization", "Bearer wrong"}};
const std::string Limited =
    "\\{\"Error\":\"слишком много неверных токенов с этого адреса: повторите через [0-9]+ с\"\\}\n";

class TokenGuessing : public SharedServerTest<TokenGuessing> {
public:
    static constexpr const char* database = "token_guessing";
    // The limit as a site gets it, not the fixture's own.
    static void SetUpTestSuite() { startServer({{"TIMETABLE_TOKEN_FAILURES_PER_MINUTE", std::nullopt}}); }
};

void expectLimited(const Reply& reply, const std::string& what) {
    EXPECT_EQ(reply.status, 429) << what;
    EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
    EXPECT_FALSE(reply.hasHeader("WWW-Authenticate")) << what;
    const std::string retry = reply.header("Retry-After");
    ASSERT_FALSE(retry.empty()) << what;
    EXPECT_GE(std::stoi(retry), 1) << what;
    EXPECT_LE(std::stoi(retry), 60) << what;
    EXPECT_EQ(countMatches(reply.body, Limited), 1u) << what << ": " << reply.body;
}

TEST_F(TokenGuessing, TheEleventhWrongTokenOfAMinuteIsRefusedAndTheRightOneStillOpens) {
    const std::size_t logMark = server->logFile("Requests_API.log").size();
    const std::size_t consoleMark = server->outputMark();
    // Ten failures, the session check's and the gate's alike: each answered and logged as ever.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(server->call({"POST", "/api/session/check", "", Wrong}).status, 401);
        expectUnauthorized(server->call({"POST", "/api/subjecttype/", R"({"Name":"x"})", {}}), "a write");
    }
    expectLimited(server->call({"POST", "/api/session/check", "", Wrong}), "the eleventh check");
    expectLimited(server->call({"POST", "/api/subjecttype/", R"({"Name":"x"})", Wrong}), "a write after it");
    expectLimited(server->call({"PUT", "/api/teacherroom/teacher/1", "[]", {}}), "a list write after it");

    // The listed token is compared first: it is never refused, however the host guessed.
    EXPECT_EQ(server->call({"POST", "/api/session/check", "", WithToken}).body, "{\"Result\":\"valid\"}\n");
    const Reply stored = server->call({"POST", "/api/subjecttype/", R"({"Name":"верный"})", WithToken});
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body, "{\"Result\":\"added new Subjecttype\"}\n");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM subjecttype WHERE name = 'верный'"), "1");
    // Reads need no token and are never limited.
    EXPECT_EQ(server->get("/api/subjecttype/").status, 200);

    // A big body while limited is refused from its head too.
    RawConnection big(server->port);
    big.send("POST /api/weeks/ HTTP/1.1\r\nHost: t\r\nContent-Length: 15000000\r\n\r\n");
    expectLimited(big.receive(std::chrono::seconds(3)), "a body while limited");

    for (int i = 0; i < 300; ++i) {
        const Reply reply = server->call({"POST", "/api/session/check", "", Wrong});
        ASSERT_EQ(reply.status, 429) << i;
    }
    // Five failures and one valid check each: no line for any refusal beyond the limit.
    const std::string log = server->logFile("Requests_API.log").substr(logMark);
    const std::string console = server->process->outputSince(consoleMark);
    for (const std::string* lines : {&log, &console}) {
        EXPECT_EQ(countMatches(*lines, "request from +[^ ]+ +to +/api/session/check"), 6u) << *lines;
        EXPECT_EQ(countMatches(*lines, "POST.* request from +[^ ]+ +to +/api/subjecttype/"), 6u) << *lines;
        EXPECT_EQ(countMatches(*lines, "to +/api/(weeks|teacherroom)/"), 0u) << *lines;
    }
}

}  // namespace
