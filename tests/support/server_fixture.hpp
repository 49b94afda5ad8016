#pragma once
// A running server for one test suite: a working directory of its own, a database of its own,
// and the server binary listening on a free port.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "http_client.hpp"
#include "server_process.hpp"
#include "test_database.hpp"

namespace testing_support {

// The write token that test servers accept (tokens.json of the working directory).
inline const std::string WriteToken = "test-write-token";
inline const std::vector<std::pair<std::string, std::string>> WithToken{{"Authorization", "Bearer " + WriteToken}};

struct ServerUnderTest {
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<ServerProcess> process;
    unsigned short port = 0;

    // Starts everything; fails the test when the server does not come up.
    void start(const std::string& name,
               std::map<std::string, std::optional<std::string>> extraEnv = {});
    // Starts a second server on the database of `first` (a session of its own on it, which
    // leaves the database to `first`), as several servers behind one proxy would run.
    void startBeside(const ServerUnderTest& first, const std::string& name);
    void stop();

    Reply call(const Call& c) const { return send(port, c); }
    Reply get(const std::string& target) const { return send(port, {"GET", target, {}, {}}); }

    std::size_t outputMark() const { return process->output().size(); }
    std::string logFile(const std::string& name) const { return readFile(process->workDir() / "log" / name); }

private:
    void launch(const std::string& name, std::map<std::string, std::optional<std::string>> env);
};

// One server for all the tests of a suite: started before the first, stopped after the last.
// `Suite` derives from this and names its database in a public
// `static constexpr const char* database`; a suite that needs more when the server starts (an
// environment, seed data, files) defines its own SetUpTestSuite around startServer().
template <class Suite>
class SharedServerTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { startServer(); }
    static void TearDownTestSuite() {
        if (server) server->stop();
        delete server;
        server = nullptr;
    }

protected:
    static void startServer(std::map<std::string, std::optional<std::string>> extraEnv = {}) {
        server = new ServerUnderTest;
        server->start(Suite::database, std::move(extraEnv));
    }

    // Without a server every test would fail on its first request, burying the reason.
    void SetUp() final {
        ASSERT_TRUE(server && server->process) << "server did not start";
        prepare();
    }
    // What each test starts from (tables, files); runs once the server is known to be up.
    virtual void prepare() {}

    static inline ServerUnderTest* server = nullptr;
};

// A request with no headers and the JSON reply it must get: status 200, "application/json" and
// exactly `body`.
struct JsonReplyCase {
    std::string method;
    std::string target;
    std::string body;
};

// Sends every case, each with `requestBody`, and checks its reply; a failure names the case's
// method and target.
void expectJsonReplies(const ServerUnderTest& server, const std::vector<JsonReplyCase>& cases,
                       const std::string& requestBody = "");

// A write sent with the test token and the JSON text it must be answered with (status 200).
struct WriteCase {
    std::string method;
    std::string target;
    std::string body;
    std::string reply;
};

// Sends every case and checks its reply; a failure names the case's method, target and body.
void expectWriteReplies(const ServerUnderTest& server, const std::vector<WriteCase>& cases);

// The refusal of a write that lacks a listed bearer token; `what` names the request.
void expectUnauthorized(const Reply& reply, const std::string& what);

// Sends `request` on a connection of its own and checks that it is refused before any handler:
// one answer with `status`, its status text as the body, `Connection: close`, and nothing more
// (a second answer would be bytes of the request read as another one).
void expectRefusedAndClosed(unsigned short port, const std::string& request, int status);

// Counts the matches of `pattern` in `text`.
std::size_t countMatches(const std::string& text, const std::string& pattern);

}  // namespace testing_support
