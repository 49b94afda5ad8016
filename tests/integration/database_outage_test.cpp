// The database going away and coming back, with the server running all the while: no crash,
// failures told as failures (a write is never answered as done when it was not), and normal
// answers again as soon as the database is back. The suite runs its own MariaDB (scripts/dev-db),
// since stopping the shared test database would break the suites running beside it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/json/parse.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// Runs the server against a private database instance that the tests can stop and start, and
// compares what clients were told with what the table really holds. The suite set-up creates the
// instance in a temporary directory and publishes its address through environment variables, which
// must happen before a test starts its server. The tests then bracket client calls with stop() and
// start(), poll for recovery with timeToNormalAnswers and read the rows back with storedNames. The
// instance is shared by the tests, so one that stops it also starts it again.
const std::string DevDb = std::string(TIMETABLE_SOURCE_DIR) + "/scripts/dev-db";
const std::string Teacher1 = "{\"ID\":1,\"Name\":\"Анна\",\"IDClassroom\":3,\"Surname\":\"\",\"Patronymic\":\"\"}\n";
const std::string Zero = "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n";
const std::string Added = "{\"Result\":\"added new teacher\"}\n";
const std::string AddFailed = "{\"Error\":\"error add new teacher\"}\n";

// The time a client may wait for normal answers once the database answers again.
constexpr auto BackWithin = std::chrono::seconds(1);

// Runs a command line; its standard output, or nullopt when it failed.
std::optional<std::string> run(const std::string& command) {
    // popen hands the line to a shell, which is why callers quote paths and SQL. Only standard
    // output is captured.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // A non-zero exit discards whatever was read. Success without output is an engaged but empty
    // string, so callers test for a value, not for text.
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

// The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes; the
// callers use letters, digits and hyphens.
Call create(const std::string& name) {
    return {"POST", "/api/teacher/", "{\"Name\":\"" + name + "\",\"IDClassroom\":3}", WithToken};
}

class DatabaseOutage : public ::testing::Test {
public:
    // Each early return leaves `ready` false, which makes SetUp fail the tests one by one.
    static void SetUpTestSuite() {
        // The process id keeps runs side by side apart; remove_all clears what an earlier process
        // with the same id may have left.
        dir = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("tt-outage-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*dir);
        if (!start()) return;
        // The text may end in a newline, which is cut off below: "3307\n" becomes "3307".
        const auto port = run("cat '" + dir->string() + "/port'");
        const auto made = run("'" + DevDb + "' sql '" + dir->string() + "' -e \"CREATE USER 'tt_outage'@'127.0.0.1' "
                              "IDENTIFIED BY 'outage-pw'; GRANT ALL PRIVILEGES ON *.* TO 'tt_outage'@'127.0.0.1'\"");
        if (!port || !made) return;
        // TestDatabase and the servers of this suite use the private database.
        ::setenv("TIMETABLE_TEST_DB_HOST", "127.0.0.1", 1);
        ::setenv("TIMETABLE_TEST_DB_PORT", port->substr(0, port->find('\n')).c_str(), 1);
        ::setenv("TIMETABLE_TEST_DB_USER", "tt_outage", 1);
        ::setenv("TIMETABLE_TEST_DB_PASSWORD", "outage-pw", 1);
        ready = true;
    }
    // Tests `dir` rather than `ready`, so a set-up that stopped half way is cleaned up too. The
    // database is stopped before its files are removed.
    static void TearDownTestSuite() {
        if (!dir) return;
        run("'" + DevDb + "' stop '" + dir->string() + "'");
        std::filesystem::remove_all(*dir);
        delete dir;
        dir = nullptr;
    }

protected:
    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(ready) << "the private MariaDB did not start"; }

    // With output sent to stderr, a database process left running by the script does not inherit
    // the pipe, which would keep run() waiting for its end.
    static bool start() { return run("'" + DevDb + "' start '" + dir->string() + "' >&2").has_value(); }
    static bool stop() { return run("'" + DevDb + "' stop '" + dir->string() + "' >&2").has_value(); }

    // Every name in the table `teacher` of `database`, read with the root client.
    static std::set<std::string> storedNames(const std::string& database) {
        // -N drops the column heading, which would otherwise count as a name, and -B prints plain
        // rows, one to a line. The single quotes keep the shell from executing the backticks.
        const auto out = run("'" + DevDb + "' sql '" + dir->string() + "' -N -B -e 'SELECT name FROM `" + database +
                             "`.teacher'");
        std::set<std::string> names;
        // ASSERT_* cannot be used in a function that returns a value, so the failure is recorded
        // and an empty set returned.
        if (!out) {
            ADD_FAILURE() << "cannot read " << database;
            return names;
        }
        std::size_t from = 0;
        for (std::size_t eol; (eol = out->find('\n', from)) != std::string::npos; from = eol + 1)
            names.insert(out->substr(from, eol - from));
        return names;
    }

    // Asks until a read and a write both get their normal answers; the time that took.
    static std::chrono::milliseconds timeToNormalAnswers(const ServerUnderTest& server, const std::string& name,
                                                         std::set<std::string>& added) {
        // The clock starts after start() has returned, so the database's own start-up is not
        // counted.
        const auto from = std::chrono::steady_clock::now();
        bool read = false, wrote = false;
        // The read and the write are each repeated only until they first succeed. The cap on
        // attempts ends the loop if normal answers do not come.
        for (int attempt = 0; attempt < 1000 && !(read && wrote); ++attempt) {
            if (!read) read = server.get("/api/teacher/1").body == Teacher1;
            if (!wrote) {
                // A new name for each attempt, such as "back-0" then "back-1", ties a confirmed
                // write to exactly one row; only that name enters `added`.
                const std::string n = name + "-" + std::to_string(attempt);
                wrote = server.call(create(n)).body == Added;
                if (wrote) added.insert(n);
            }
            if (!(read && wrote)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(read && wrote) << "no normal answers after the database came back";
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    }

    static inline std::filesystem::path* dir = nullptr;
    static inline bool ready = false;
};

TEST_F(DatabaseOutage, DownAtStartThenBackThenRestartedBetweenRequests) {
    ServerUnderTest server;
    server.start("outage_at_start");
    ASSERT_TRUE(server.process);
    server.database->exec("INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3)");
    // Kept so that the second process gets the same database, directory and port, and `server` can
    // go on addressing it.
    const auto environment = server.database->serverEnvironment();
    const auto workDir = server.process->workDir();
    server.stop();

    ASSERT_TRUE(stop());
    std::filesystem::remove(workDir / "stdout.txt");  // the first server's lines are not this one's
    server.process = std::make_unique<ServerProcess>(workDir, std::vector<std::string>{std::to_string(server.port)},
                                                     environment);
    ASSERT_TRUE(server.process->waitForOutput("Server is starting...")) << server.process->errors();
    EXPECT_GE(countMatches(server.process->output(), "Can't connect"), 1u) << server.process->output();
    // The listener opens right after that line.
    for (int i = 0; i < 200 && RawConnection(server.port).connected() == false; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // While it is down: reads keep their shapes, writes are failures, and nothing is stored.
    std::set<std::string> refused;
    // The PATCH aims at the existing row 1; the later checks for Teacher1 and "Анна" would show it
    // if the refused change had been applied.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(server.get("/api/teacher/1").body, Zero);
        EXPECT_EQ(server.get("/api/teacher/").body, "[]\n");
        const std::string name = "down-" + std::to_string(i);
        EXPECT_EQ(server.call(create(name)).body, AddFailed);
        refused.insert(name);
        EXPECT_EQ(server.call({"PATCH", "/api/teacher/", R"({"ID":1,"Name":"x"})", WithToken}).body,
                  "{\"Error\":\"error update teacher\"}\n");
    }
    EXPECT_NE(server.logFile("error.log").find("Can't connect"), std::string::npos);

    ASSERT_TRUE(start());
    std::set<std::string> added;
    EXPECT_LT(timeToNormalAnswers(server, "back", added), BackWithin);


    // A restart between two requests leaves the pool holding sessions that the old server
    // closed; the first writes afterwards must still be carried out, not sent into dead sessions.
    std::vector<std::thread> clients;
    // Simultaneous writes make the server use several sessions at once. Their answers are not
    // checked, and their names join neither set.
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&, i] { server.call(create("before-" + std::to_string(i))); });
    for (auto& t : clients) t.join();
    ASSERT_TRUE(stop());
    ASSERT_TRUE(start());
    // No retry here: the first attempt at each write has to succeed.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "after-" + std::to_string(i);
        EXPECT_EQ(server.call(create(name)).body, Added) << name;
        added.insert(name);
    }
    EXPECT_EQ(server.get("/api/teacher/1").body, Teacher1);

    const auto stored = storedNames(server.database->name());
    for (const auto& name : added) EXPECT_TRUE(stored.count(name)) << name;
    for (const auto& name : refused) EXPECT_FALSE(stored.count(name)) << name;
    EXPECT_TRUE(stored.count("Анна"));
    EXPECT_FALSE(server.process->waitForExit(std::chrono::milliseconds(1)));
}

TEST_F(DatabaseOutage, StoppedWhileClientsKeepAskingThenBack) {
    ServerUnderTest server;
    server.start("outage_busy");
    ASSERT_TRUE(server.process);
    server.database->exec("INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3)");

    // What one pass of a client saw, judged by the main thread after the joins.
    struct Seen {
        std::string name;
        Reply create, read;
        std::string error;
    };
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<Seen> seen;
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client) {
        clients.emplace_back([&, client] {
            for (int i = 0; i < 1000 && !stopping; ++i) {
                Seen s;
                s.name = "busy-" + std::to_string(client) + "-" + std::to_string(i);
                try {
                    s.create = server.call(create(s.name));
                    s.read = server.get("/api/teacher/1");
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would terminate the whole test
                    // program, so its text is kept for checking later.
                    s.error = e.what();
                }
                {
                    // The lock covers only the append, so the clients' requests still overlap.
                    const std::lock_guard guard(lock);
                    seen.push_back(std::move(s));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The results are kept instead of asserted here: a fatal assertion would return while the
    // client threads are still joinable, and destroying those terminates the program.
    const bool stopped = stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // clients keep asking the while
    const bool started = stopped && start();
    std::set<std::string> added;
    if (started) {
        EXPECT_LT(timeToNormalAnswers(server, "back", added), BackWithin);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stopping = true;
    for (auto& t : clients) t.join();
    ASSERT_TRUE(stopped && started);

    std::size_t failed = 0;
    // A refused write still has status 200; only the body tells it from a completed one.
    for (const Seen& s : seen) {
        ASSERT_EQ(s.error, "") << s.name;
        ASSERT_FALSE(s.create.closedWithoutReply) << s.name;
        EXPECT_EQ(s.create.status, 200) << s.name;
        EXPECT_TRUE(s.create.body == Added || s.create.body == AddFailed) << s.name << ": " << s.create.body;
        EXPECT_TRUE(s.read.body == Teacher1 || s.read.body == Zero) << s.name << ": " << s.read.body;
        if (s.create.body == Added) added.insert(s.name);
        else ++failed;
    }
    // Without a refused write the outage would have missed the clients, and the checks above would
    // prove little.
    EXPECT_GT(failed, 0u) << "the outage was not seen by any client";

    // Every write answered as done is stored; anything else stored was at least asked for.
    const auto stored = storedNames(server.database->name());
    for (const auto& name : added) EXPECT_TRUE(stored.count(name)) << name;
    std::set<std::string> asked{"Анна"};
    for (const Seen& s : seen) asked.insert(s.name);
    // Checked in one direction only, as a write answered as failed may still have reached the
    // table. Names with "back-" are skipped because timeToNormalAnswers reports just the confirmed
    // one, not its earlier attempts.
    for (const auto& name : stored)
        if (name.rfind("back-", 0) != 0) {
            EXPECT_TRUE(asked.count(name)) << name;
        }
    EXPECT_FALSE(server.process->waitForExit(std::chrono::milliseconds(1)));
}

TEST_F(DatabaseOutage, HealthRouteFollowsTheDatabaseAndIsNeverLogged) {
    ServerUnderTest server;
    server.start("outage_health");
    ASSERT_TRUE(server.process);
    // Taken before the first probe, so that start-up lines do not count.
    const std::size_t mark = server.outputMark();
    const auto health = [&](const std::string& method = "GET") { return server.call({method, "/healthz", {}, {}}); };
    // Probes with GET and then HEAD, which must agree on the status while HEAD carries no body.
    const auto expectHealth = [&](int status, const std::string& body, const std::string& when) {
        const Reply get = health();
        EXPECT_EQ(get.status, status) << when;
        EXPECT_EQ(get.body, body) << when;
        EXPECT_EQ(get.header("Content-Type"), "application/json") << when;
        EXPECT_EQ(get.header("Cache-Control"), "no-store") << when;
        const Reply head = health("HEAD");
        EXPECT_EQ(head.status, status) << when;
        EXPECT_EQ(head.body, "") << when;
    };

    // This probe also leaves a session in the pool for the stop to break.
    expectHealth(200, "{\"database\":\"up\"}\n", "up");
    ASSERT_TRUE(stop());
    expectHealth(503, "{\"database\":\"down\"}\n", "down");
    ASSERT_TRUE(start());
    // The pooled session the database closed is replaced on the first probe after its return.
    expectHealth(200, "{\"database\":\"up\"}\n", "back");
    const Reply post = health("POST");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.header("Allow"), "GET, HEAD");

    EXPECT_EQ(server.process->output().substr(mark), "") << "a health check wrote console lines";
    for (const std::string log : {"Requests_API.log", "Requests_URL.log", "error.log"})
        EXPECT_EQ(server.logFile(log).find("healthz"), std::string::npos) << log;
    // Stricter than the search above: the file must be wholly empty, although probes ran while the
    // database was down.
    EXPECT_EQ(server.logFile("error.log"), "") << "a probe's failure is the reply, not an error entry";
}

}  // namespace
