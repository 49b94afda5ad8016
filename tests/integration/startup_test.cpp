// Start-up as the operator sees it: console lines, exit statuses, log files, the database being
// away, and the token check's verdict lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string LogLines =
    R"(\[ \d\d:\d\d \] API log file can be found at log/Requests_API\.log\n)"
    R"(\[ \d\d:\d\d \] URL log file can be found at log/Requests_URL\.log\n)"
    R"(\[ \d\d:\d\d \] Error log file can be found at log/error\.log\n)"
    R"(\[ \d\d:\d\d \]  Server is starting\.\.\.\n)";

TEST(Startup, ConsoleLinesAndEmptiedLogFiles) {
    ServerUnderTest server;
    server.start("startup_lines");
    ASSERT_TRUE(server.process);
    EXPECT_TRUE(std::regex_search(server.process->output(), std::regex("^" + LogLines)))
        << server.process->output();
    server.stop();
}

TEST(Startup, FailuresEndWithNonZeroStatus) {
    const TestDatabase database("tt_startup_fail");
    ASSERT_TRUE(database.ready());

    // no port: a usage line on standard error
    {
        ServerProcess p(makeWorkDir("noport"), {}, database.serverEnvironment());
        EXPECT_EQ(p.waitForExit(), 2);
        EXPECT_NE(p.errors().find("usage:"), std::string::npos);
        EXPECT_EQ(p.output(), "");
    }
    // an empty port (an unset TIMETABLE_PORT in the unit): the same status, and which setting it is
    {
        ServerProcess p(makeWorkDir("emptyport"), {""}, database.serverEnvironment());
        EXPECT_EQ(p.waitForExit(), 2);
        EXPECT_NE(p.errors().find("usage:"), std::string::npos);
        EXPECT_NE(p.errors().find("the port is empty: set TIMETABLE_PORT"), std::string::npos) << p.errors();
        EXPECT_EQ(p.output(), "");
    }
    // no log/: only the first file's message, and nothing listens
    {
        const auto dir = makeWorkDir("nolog");
        fs::remove_all(dir / "log");
        ServerProcess p(dir, {std::to_string(freePort())}, database.serverEnvironment());
        EXPECT_EQ(p.waitForExit(), 1);
        EXPECT_EQ(p.output(), "api log file not created\n");
    }
    // a port that is taken: the log files were emptied, then the listener's error
    {
        ServerUnderTest holder;
        holder.start("porttaken_holder");
        const auto dir = makeWorkDir("porttaken");
        writeFile(dir / "log" / "error.log", "old entry\n");
        ServerProcess p(dir, {std::to_string(holder.port)}, database.serverEnvironment());
        EXPECT_EQ(p.waitForExit(), 1);
        EXPECT_TRUE(std::regex_search(p.output(), std::regex(LogLines + R"(\[\d\d:\d\d\] Error:.+\n$)")))
            << p.output();
        EXPECT_EQ(readFile(dir / "log" / "error.log"), "");
        holder.stop();
    }
    // a port that is no number and no service
    {
        ServerProcess p(makeWorkDir("badport"), {"no-such-port"}, database.serverEnvironment());
        EXPECT_EQ(p.waitForExit(), 1);
        EXPECT_NE(p.output().find("] Error:"), std::string::npos) << p.output();
    }
}

// Every setting read at start that holds what it cannot: status 2, one line on standard error
// naming the setting and what it takes, and nothing started.
TEST(Startup, AMalformedSettingStopsTheStart) {
    const std::string count = " must be a number from 1 to ";
    const std::string seconds = " must be a number of seconds from 1 to 3600";
    const struct {
        const char* what;
        std::map<std::string, std::optional<std::string>> env;
        std::string settingsFile;
        std::string message;
    } cases[] = {
        {"builders: zero", {{"TIMETABLE_XLSX_BUILDERS", "0"}}, "", "TIMETABLE_XLSX_BUILDERS" + count + "1024"},
        {"builders: a word", {{"TIMETABLE_XLSX_BUILDERS", "two"}}, "", "TIMETABLE_XLSX_BUILDERS" + count + "1024"},
        {"builders: too many", {{"TIMETABLE_XLSX_BUILDERS", "1025"}}, "", "TIMETABLE_XLSX_BUILDERS" + count + "1024"},
        {"builders: a string in the file", {}, R"({"xlsx_builders": "2"})", "settings.json: xlsx_builders" + count + "1024"},
        {"builders: a fraction in the file", {}, R"({"xlsx_builders": 1.5})", "settings.json: xlsx_builders" + count + "1024"},
        {"generators: zero", {{"TIMETABLE_GENERATORS", "0"}}, "", "TIMETABLE_GENERATORS" + count + "64"},
        {"generators: too many", {{"TIMETABLE_GENERATORS", "65"}}, "", "TIMETABLE_GENERATORS" + count + "64"},
        {"generators: a string in the file", {}, R"({"generators": "2"})", "settings.json: generators" + count + "64"},
        {"guesses: zero", {{"TIMETABLE_TOKEN_FAILURES_PER_MINUTE", "0"}}, "",
         "TIMETABLE_TOKEN_FAILURES_PER_MINUTE" + count + "1000000"},
        {"guesses: a word", {{"TIMETABLE_TOKEN_FAILURES_PER_MINUTE", "ten"}}, "",
         "TIMETABLE_TOKEN_FAILURES_PER_MINUTE" + count + "1000000"},
        {"guesses: too many", {{"TIMETABLE_TOKEN_FAILURES_PER_MINUTE", "1000001"}}, "",
         "TIMETABLE_TOKEN_FAILURES_PER_MINUTE" + count + "1000000"},
        {"guesses: a string in the file", {}, R"({"token_failures_per_minute": "10"})",
         "settings.json: token_failures_per_minute" + count + "1000000"},
        {"guesses: a negative number in the file", {}, R"({"token_failures_per_minute": -1})",
         "settings.json: token_failures_per_minute" + count + "1000000"},
        {"time-out: zero", {{"TIMETABLE_DB_TIMEOUT", "0"}}, "", "TIMETABLE_DB_TIMEOUT" + seconds},
        {"time-out: a word", {{"TIMETABLE_DB_TIMEOUT", "soon"}}, "", "TIMETABLE_DB_TIMEOUT" + seconds},
        {"time-out: over an hour", {{"TIMETABLE_DB_TIMEOUT", "3601"}}, "", "TIMETABLE_DB_TIMEOUT" + seconds},
        {"time-out: a fraction in the file", {}, R"({"database": {"timeout": 2.5}})",
         "settings.json: database.timeout" + seconds},
        {"listen: a name", {{"TIMETABLE_LISTEN", "localhost"}}, "",
         "TIMETABLE_LISTEN must be an IP address such as 127.0.0.1 or ::1, not \"localhost\""},
        {"proxies: a name among them", {{"TIMETABLE_TRUSTED_PROXIES", "127.0.0.1 nginx"}}, "",
         "TIMETABLE_TRUSTED_PROXIES must be IP addresses separated by commas or blanks (\"nginx\" is not one)"},
        {"proxies: a string in the file", {}, R"({"trusted_proxies": "127.0.0.1"})",
         "settings.json: trusted_proxies must be an array of IP addresses"},
    };
    for (const auto& c : cases) {
        const fs::path dir = makeWorkDir("malformed_setting");
        if (!c.settingsFile.empty()) writeFile(dir / "settings.json", c.settingsFile);
        ServerProcess process(dir, {std::to_string(freePort())}, c.env);
        EXPECT_EQ(process.waitForExit(), 2) << c.what;
        EXPECT_EQ(process.errors(), "settings: " + c.message + "\n") << c.what;
        EXPECT_EQ(process.output(), "") << c.what << ": nothing started";
        fs::remove_all(dir);
    }
}

TEST(Startup, DatabaseAwayAtStartIsReachedOnceItIsThere) {
    // The named database does not exist yet: start-up tells so first and goes on.
    ServerUnderTest server;
    server.start("startup_late", {{"TIMETABLE_DB_NAME", "tt_startup_late_later"}});
    ASSERT_TRUE(server.process);
    const std::string output = server.process->output();
    EXPECT_TRUE(std::regex_search(output, std::regex("^[^\\[].*tt_startup_late_later.*\n" + LogLines))) << output;
    // Reads keep their shapes while it is away; the count fails, so only ids 0 and 1 pass.
    EXPECT_EQ(server.get("/api/teacher/").body, "[]\n");
    EXPECT_EQ(server.get("/api/teacher/1").body,
              R"({"ID":0,"Name":"","IDClassroom":0,"Surname":"","Patronymic":""})" "\n");
    EXPECT_EQ(server.get("/api/teacher/2").body, "{\"Error\":\"strconv error\"}\n");
    EXPECT_NE(server.logFile("error.log").find("tt_startup_late_later"), std::string::npos);

    // Once the database is there, the same server reaches it without a restart.
    TestDatabase later("tt_startup_late_later");
    ASSERT_TRUE(later.ready());
    later.exec("INSERT INTO teacher (id, name) VALUES (1, 'Анна')");
    EXPECT_EQ(server.get("/api/teacher/").body,
              R"([{"ID":1,"Name":"Анна","IDClassroom":0,"Surname":"","Patronymic":""}])" "\n");
    server.stop();
}

TEST(TokenCheck, VerdictOnTheConsoleOnlyAndAnEmptyReply) {
    ServerUnderTest server;
    server.start("token_check");
    ASSERT_TRUE(server.process);
    const fs::path tokens = server.process->workDir() / "tokens.json";
    const struct {
        const char* method;
        const char* target;
        std::vector<std::pair<std::string, std::string>> headers;
        const char* verdict;
    } cases[] = {
        {"GET", "/test/anything", WithToken, "Access granted"},
        {"POST", "/test/", {{"Authorization", "bearer " + WriteToken}}, "Access granted"},
        {"GET", "/api/logs", {{"Authorization", "BEARER " + WriteToken}}, "Access granted"},
        {"GET", "/api/logs", {{"Authorization", WriteToken}}, "Access denied"},  // no scheme
        {"GET", "/api/logs", {{"Authorization", "Bearer "}}, "Access denied"},  // scheme, no token
        {"GET", "/api/logs", {{"Authorization", "Bearer  " + WriteToken}}, "Access denied"},
        {"GET", "/api/logs", {{"Authorization", "Bearer Bearer " + WriteToken}}, "Access denied"},
        {"GET", "/api/logs", {}, "Access granted"},  // tokens.json lists an empty token
    };
    for (const auto& c : cases) {
        const std::size_t mark = server.outputMark();
        const Reply reply = server.call({c.method, c.target, {}, c.headers});
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "");
        EXPECT_EQ(server.process->outputSince(mark, 1), std::string(c.verdict) + "\n") << c.target;
    }
    // An unreadable or undecodable tokens.json: the error, then the verdict.
    const std::string listedThenMore = "[{\"Token\":\"" + WriteToken + "\"}] [";
    for (const char* text : {"", "[{\"Token\":1}]", listedThenMore.c_str()}) {
        if (*text) writeFile(tokens, text);
        else fs::remove(tokens);
        const std::size_t mark = server.outputMark();
        server.call({"GET", "/api/logs", {}, WithToken});
        EXPECT_TRUE(std::regex_match(server.process->outputSince(mark, 2),
                                     std::regex(R"(\[\d\d:\d\d\] Error:.+\nAccess denied\n)")))
            << server.process->outputSince(mark, 2);
    }
    server.stop();
}

// tokens.json is read for every request: a failure that lasts (a file an editor left unreadable) is
// told once, not once per request, and told again when it comes back after a good read.
TEST(TokenCheck, ALastingFailureIsToldOnce) {
    ServerUnderTest server;
    server.start("token_failure_once");
    ASSERT_TRUE(server.process);
    const fs::path tokens = server.process->workDir() / "tokens.json";
    const std::string original = readFile(tokens);
    const auto checks = [&](int count) {
        const std::size_t mark = server.outputMark();
        for (int i = 0; i < count; ++i) server.call({"GET", "/api/logs", {}, WithToken});
        return server.process->outputSince(mark, count);
    };
    const std::regex missingThenDenied(R"(\[\d\d:\d\d\] Error:tokens\.json: No such file or directory\n(Access denied\n)+)");
    fs::remove(tokens);
    std::string console = checks(3);
    EXPECT_TRUE(std::regex_match(console, missingThenDenied)) << console;
    EXPECT_EQ(countMatches(console, "Access denied\n"), 3u) << console;
    writeFile(tokens, "[");
    console = checks(2);
    EXPECT_EQ(countMatches(console, "Error:"), 1u) << console;  // another failure: told too
    writeFile(tokens, original);
    EXPECT_EQ(checks(1), "Access granted\n");
    fs::remove(tokens);
    console = checks(2);
    EXPECT_TRUE(std::regex_match(console, missingThenDenied)) << console;
    server.stop();
}

// console_colour "off" (the packaged service's choice, for the journal): the same lines with no
// escapes; a value other than "on" or "off" stops the start.
TEST(Startup, ConsoleColourOff) {
    ServerUnderTest server;
    server.start("colour_off", {{"TIMETABLE_CONSOLE_COLOUR", "off"}});
    ASSERT_TRUE(server.process);
    const std::size_t mark = server.outputMark();
    server.call({"PATCH", "/api/teacher/", "[", WithToken});  // a body that does not decode: the red line
    const std::string console = server.process->outputSince(mark, 2);
    EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
    EXPECT_EQ(countMatches(console, R"(\[ \d\d:\d\d \]   PATCH   request from  \S+  to  /api/teacher/\n)"), 1u) << console;
    EXPECT_EQ(countMatches(console, R"(\[ \d\d:\d\d \]   Error:  json: )"), 1u) << console;
    server.stop();

    // Settings are read before anything else: no database needed.
    ServerProcess p(makeWorkDir("colour_bad"), {std::to_string(freePort())}, {{"TIMETABLE_CONSOLE_COLOUR", "blue"}});
    EXPECT_EQ(p.waitForExit(), 2);
    EXPECT_EQ(p.errors(), "settings: TIMETABLE_CONSOLE_COLOUR must be \"on\" or \"off\"\n");
}

TEST(LogFiles, MissingFilesAreToldOnTheConsole) {
    ServerUnderTest server;
    server.start("log_missing");
    ASSERT_TRUE(server.process);
    const fs::path log = server.process->workDir() / "log";
    fs::remove(log / "Requests_API.log");
    fs::remove(log / "error.log");
    const std::size_t mark = server.outputMark();
    server.get("/api/teacher/x");  // logs the request; no showError for a bad id here
    server.call({"PATCH", "/api/teacher/", "[", WithToken});  // a body that does not decode: showError
    const std::string console = server.process->outputSince(mark, 5);
    EXPECT_EQ(countMatches(console, R"(\[ \d\d:\d\d \] Error writing to API log file\n)"), 2u) << console;
    // with error.log gone, the red line shows twice, identical
    std::smatch m;
    ASSERT_TRUE(std::regex_search(console, m, std::regex("(\\[ \\d\\d:\\d\\d \\]  \x1b\\[31m Error: \x1b\\[0m [^\n]*\n)\\1")))
        << console;
    EXPECT_FALSE(fs::exists(log / "Requests_API.log"));  // never recreated
    server.stop();
}

}  // namespace
