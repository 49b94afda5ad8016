#pragma once
// A running server for one test suite: a working directory of its own, a database of its own,
// and the server binary listening on a free port.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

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
    void stop();

    Reply call(const Call& c) const { return send(port, c); }
    Reply get(const std::string& target) const { return send(port, {"GET", target, {}, {}}); }

    std::size_t outputMark() const { return process->output().size(); }
    std::string logFile(const std::string& name) const { return readFile(process->workDir() / "log" / name); }
};

// Counts the matches of `pattern` in `text`.
std::size_t countMatches(const std::string& text, const std::string& pattern);

}  // namespace testing_support
