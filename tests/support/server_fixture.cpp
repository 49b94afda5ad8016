/*
 * Brings a server up on a test database and holds the reply checks that suites share. start() and
 * startBeside() prepare a database session and an environment, then hand both to launch(), which
 * writes the token file, starts the process and polls until a request gets through. That call also
 * sets the port which call() and get() use, so a server must be started before the checks that
 * take it can send anything.
 */
#include "server_fixture.hpp"

#include <thread>

#include "raw_connection.hpp"

namespace testing_support {

void ServerUnderTest::start(const std::string& name, std::map<std::string, std::optional<std::string>> extraEnv) {
    database = std::make_unique<TestDatabase>("tt_" + name);
    ASSERT_TRUE(database->ready());
    auto env = database->serverEnvironment();
    // The suites send many wrong tokens on purpose; the limit on them is the guessing suite's to test.
    env["TIMETABLE_TOKEN_FAILURES_PER_MINUTE"] = "1000000";
    // Applied last, so a suite can override the database settings and the token limit above as
    // well as add variables.
    for (auto& [k, v] : extraEnv) env[k] = v;
    launch(name, std::move(env));
}

void ServerUnderTest::startBeside(const ServerUnderTest& first, const std::string& name) {
    ASSERT_TRUE(first.database && first.database->ready());
    // This session does not own the database: stopping or destroying this server leaves it in
    // place, while destroying `first` drops it. So `first` has to outlive this server.
    database = first.database->anotherSession();
    ASSERT_TRUE(database->ready());
    launch(name, first.database->serverEnvironment());
}

void ServerUnderTest::launch(const std::string& name, std::map<std::string, std::optional<std::string>> env) {
    const auto dir = makeWorkDir(name);
    writeFile(dir / "tokens.json", R"([{"Name":"tests","Token":")" + WriteToken + R"("},{"Name":"unused","Token":""}])");
    port = freePort();
    process = std::make_unique<ServerProcess>(dir, std::vector<std::string>{std::to_string(port)}, env);
    ASSERT_TRUE(process->waitForOutput("Server is starting...")) << process->output() << process->errors();
    // The listener opens right after that line; wait until it accepts.
    for (int i = 0; i < 200; ++i) {
        // Whatever status comes back counts as up; only an exception leads to another try. The
        // pauses add up to 200 x 20 ms = 4 s, plus the time the requests take.
        try {
            get("/api/logs");
            return;
        } catch (...) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    FAIL() << "server did not accept connections\n" << process->output() << process->errors();
}

void ServerUnderTest::stop() {
    if (process) process->stop();
}

void expectJsonReplies(const ServerUnderTest& server, const std::vector<JsonReplyCase>& cases,
                       const std::string& requestBody) {
    // The checks are EXPECT, not ASSERT, so one wrong reply does not hide the cases after it.
    for (const auto& c : cases) {
        const std::string what = c.method + " " + c.target;
        const Reply reply = server.call({c.method, c.target, requestBody, {}});
        EXPECT_EQ(reply.status, 200) << what;
        EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << what;
        EXPECT_EQ(reply.body, c.body) << what;
    }
}

void expectWriteReplies(const ServerUnderTest& server, const std::vector<WriteCase>& cases) {
    for (const auto& c : cases) {
        const std::string what = c.method + " " + c.target + " " + c.body;
        const Reply reply = server.call({c.method, c.target, c.body, WithToken});
        EXPECT_EQ(reply.status, 200) << what;
        EXPECT_EQ(reply.body, c.reply) << what;
    }
}

void expectUnauthorized(const Reply& reply, const std::string& what) {
    EXPECT_EQ(reply.status, 401) << what;
    EXPECT_EQ(reply.header("WWW-Authenticate"), "Bearer") << what;
    EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
    EXPECT_EQ(reply.body, "{\"Error\":\"unauthorized\"}\n") << what;
}

void expectRefusedAndClosed(unsigned short port, const std::string& request, int status) {
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    connection.send(request);
    const Reply reply = connection.receive();
    // A connection closed without an answer ends the check here, since there would be no status or
    // body to compare.
    ASSERT_FALSE(reply.closedWithoutReply);
    EXPECT_EQ(reply.status, status);
    // The body has to open with the status number and a space, for example "400 " for 400.
    EXPECT_EQ(reply.body.substr(0, 4), std::to_string(status) + " ");
    EXPECT_EQ(reply.header("Connection"), "close");
    EXPECT_TRUE(connection.closedByServer());
}

std::size_t countMatches(const std::string& text, const std::string& pattern) {
    // Kept in a named variable because the iterators point to the regex and do not copy it.
    // Matches do not overlap: "aa" is found twice in "aaaa".
    const std::regex re(pattern);
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                                  std::sregex_iterator()));
}

}  // namespace testing_support
