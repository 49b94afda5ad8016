// /api/session/check over real HTTP: it answers as the write gate decides, for every form of
// token a login page could send, and tells nothing else (the exact replies carry no token name or
// count). The gate itself is checked in write_gate_test.cpp; here each case is also sent as a write,
// so that the check and the gate are seen to agree.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const std::string Route = "/api/session/check";
// sha256("hashed-secret"): an entry kept as its hash opens with the token itself.
const std::string HashedToken = "hashed-secret";
const std::string HashedEntry = "sha256:4e598f5daafc2fda61641ddbb5956deb23fde6616366dc9dd5a7c9f47da4d787";

const std::string Valid = "{\"Result\":\"valid\"}\n";
const std::string Wrong = "{\"Error\":\"токен не подходит\"}\n";
const std::string Missing = "{\"Error\":\"токен не передан: нет заголовка Authorization\"}\n";

class SessionCheck : public SharedServerTest<SessionCheck> {
public:
    static constexpr const char* database = "session_check";

    static void SetUpTestSuite() {
        startServer();
        if (!server || !server->process) return;
        // The test token, one kept as its hash, and an empty entry, which must open nothing.
        writeFile(server->process->workDir() / "tokens.json",
                  R"([{"Name":"tests","Token":")" + WriteToken + R"("},{"Name":"hashed","Token":")" + HashedEntry +
                      R"("},{"Name":"unused","Token":""}])");
    }
};

void expectReply(const Reply& reply, int status, const std::string& body) {
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.header("Content-Type"), "application/json");
    EXPECT_EQ(reply.body, body);
    EXPECT_EQ(reply.hasHeader("WWW-Authenticate"), status == 401);
    if (status == 401) {
        EXPECT_EQ(reply.header("WWW-Authenticate"), "Bearer");
    }
}

TEST_F(SessionCheck, AnswersAsTheWriteGateDecides) {
    const struct {
        std::string what;
        Headers headers;
        int status;
        std::string body;
    } cases[] = {
        {"the listed token", WithToken, 200, Valid},
        {"the scheme word in other letters", {{"Authorization", "bEaReR " + WriteToken}}, 200, Valid},
        {"a token kept as sha256:", {{"Authorization", "Bearer " + HashedToken}}, 200, Valid},
        {"the hash presented as the token", {{"Authorization", "Bearer " + HashedEntry}}, 401, Wrong},
        {"a token that is not listed", {{"Authorization", "Bearer wrong"}}, 401, Wrong},
        {"a prefix of the token", {{"Authorization", "Bearer " + WriteToken.substr(0, 5)}}, 401, Wrong},
        {"the empty token (an empty entry opens nothing)", {{"Authorization", "Bearer "}}, 401, Wrong},
        {"an empty header", {{"Authorization", ""}}, 401, Wrong},
        {"the token without its scheme word", {{"Authorization", WriteToken}}, 401, Wrong},
        {"UTF-8 letters (typed in the Russian layout)", {{"Authorization", "Bearer еуыек-цкшеу-ещлут"}}, 401, Wrong},
        {"a Latin-1 byte", {{"Authorization", "Bearer test-write-tok\xe9n"}}, 401, Wrong},
        {"no Authorization header", {}, 401, Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectReply(server->call({"POST", Route, "", c.headers}), c.status, c.body);
        // The same header on a create: the gate lets exactly the valid ones write.
        const Reply write = server->call({"POST", "/api/subjecttype/", R"({"Name":"сессия"})", c.headers});
        EXPECT_EQ(write.status, c.status == 200 ? 200 : 401);
    }
}

TEST_F(SessionCheck, OnlyPostIsAnswered) {
    for (const std::string method : {"GET", "HEAD", "PUT", "PATCH", "DELETE"}) {
        SCOPED_TRACE(method);
        const Reply reply = server->call({method, Route, "", WithToken});
        EXPECT_EQ(reply.status, 405);
        EXPECT_EQ(reply.header("Allow"), "POST");
        if (method != "HEAD") {
            EXPECT_EQ(reply.body, "{\"Error\":\"метод не поддерживается: только POST\"}\n");
        }
    }
}

// A broken tokens.json shuts the gate, and the check with it.
TEST_F(SessionCheck, AnUnreadableTokensFileRefusesEveryToken) {
    const fs::path tokens = server->process->workDir() / "tokens.json";
    const std::string original = readFile(tokens);
    writeFile(tokens, "[{\"Name\":");
    expectReply(server->call({"POST", Route, "", WithToken}), 401, Wrong);
    fs::remove(tokens);
    expectReply(server->call({"POST", Route, "", WithToken}), 401, Wrong);
    writeFile(tokens, original);
    expectReply(server->call({"POST", Route, "", WithToken}), 200, Valid);
}

// With api_auth "off" every write goes through, so the check says the gate is off whatever is sent.
class SessionCheckGateOff : public SharedServerTest<SessionCheckGateOff> {
public:
    static constexpr const char* database = "session_check_off";
    static void SetUpTestSuite() { startServer({{"TIMETABLE_API_AUTH", "off"}}); }
};

TEST_F(SessionCheckGateOff, SaysTheGateIsOff) {
    for (const Headers& headers : {WithToken, Headers{{"Authorization", "Bearer wrong"}}, Headers{}}) {
        SCOPED_TRACE(headers.empty() ? "no header" : headers.front().second);
        expectReply(server->call({"POST", Route, "", headers}), 200, "{\"Result\":\"off\"}\n");
    }
}

}  // namespace
