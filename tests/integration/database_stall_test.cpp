// A database that stalls (up, connections open, but no answer) with the server running: the
// health route says so within a few seconds, reads keep their shapes and writes fail within the
// pool's time-out, and the server answers normally once the database does again. The stall is
// a relay between the server and the test database that stops forwarding without closing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.hpp"
#include "stalling_proxy.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const std::string Teacher1 = "{\"ID\":1,\"Name\":\"Анна\",\"IDClassroom\":3,\"Surname\":\"\",\"Patronymic\":\"\"}\n";
const std::string Zero = "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n";
const std::string Up = "{\"database\":\"up\"}\n";
const std::string Down = "{\"database\":\"down\"}\n";

// The statements' time-out the server runs with here; the health route's bound is its own.
constexpr auto StatementTimeout = std::chrono::seconds(3);
constexpr auto HealthWithin = std::chrono::seconds(3);
// A failed statement answers after the time-out; the rest of the request is quick.
constexpr auto ReadWithin = StatementTimeout + std::chrono::seconds(2);

struct Timed {
    Reply reply;
    Clock::duration took;
};

Timed timed(const ServerUnderTest& server, const Call& call) {
    const auto from = Clock::now();
    Reply reply = server.call(call);
    return {std::move(reply), Clock::now() - from};
}

std::string inSeconds(Clock::duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 1000.0) + " s";
}

unsigned short testDatabasePort() {
    const char* port = std::getenv("TIMETABLE_TEST_DB_PORT");
    return static_cast<unsigned short>(port ? std::atoi(port) : 0);
}

TEST(DatabaseStall, HealthAndReadsAnswerWithinBoundsAndTheServerRecoversByItself) {
    const char* host = std::getenv("TIMETABLE_TEST_DB_HOST");
    StallingProxy proxy(host && *host ? host : "127.0.0.1", testDatabasePort());
    ASSERT_TRUE(proxy.listening());
    ServerUnderTest server;
    server.start("db_stall", {{"TIMETABLE_DB_PORT", std::to_string(proxy.port())},
                              {"TIMETABLE_DB_TIMEOUT", std::to_string(StatementTimeout.count())}});
    ASSERT_TRUE(server.process);
    server.database->exec("INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3)");
    const Call health{"GET", "/healthz", {}, {}};
    const Call read{"GET", "/api/teacher/1", {}, {}};
    const Call write{"POST", "/api/teacher/", R"({"Name":"Борис","IDClassroom":3})", WithToken};
    // Sessions are pooled first, so that the stall catches some open and idle.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(server.call(health).body, Up);
        ASSERT_EQ(server.call(read).body, Teacher1);
    }

    proxy.stall();
    // The first probe finds its pooled session silent, the second has to open one.
    for (const char* when : {"on a pooled session", "on a new session"}) {
        const Timed probed = timed(server, health);
        EXPECT_EQ(probed.reply.status, 503) << when;
        EXPECT_EQ(probed.reply.body, Down) << when;
        EXPECT_LT(probed.took, HealthWithin) << when << ": " << inSeconds(probed.took);
    }
    // A read keeps its shape, as for a database that is down; a write is a failure.
    std::vector<std::thread> clients;
    std::vector<Timed> reads(4);
    for (auto& seen : reads) clients.emplace_back([&] { seen = timed(server, read); });
    const Timed written = timed(server, write);
    for (auto& client : clients) client.join();
    for (const Timed& seen : reads) {
        EXPECT_EQ(seen.reply.body, Zero);
        EXPECT_LT(seen.took, ReadWithin) << inSeconds(seen.took);
    }
    EXPECT_EQ(written.reply.body, "{\"Error\":\"error add new teacher\"}\n");
    EXPECT_LT(written.took, ReadWithin) << inSeconds(written.took);
    EXPECT_NE(server.logFile("error.log").find("Lost connection"), std::string::npos) << server.logFile("error.log");

    proxy.resume();
    const auto resumed = Clock::now();
    bool healthy = false;
    while (!healthy && Clock::now() - resumed < std::chrono::seconds(5)) {
        healthy = server.call(health).body == Up;
        if (!healthy) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(healthy) << "the health route did not see the database back";
    EXPECT_LT(Clock::now() - resumed, std::chrono::seconds(1));
    EXPECT_EQ(server.call(read).body, Teacher1);
    EXPECT_EQ(server.call(write).body, "{\"Result\":\"added new teacher\"}\n");
    EXPECT_EQ(server.database->scalar("SELECT COUNT(*) FROM teacher WHERE name = 'Борис'"), "1")
        << "the write refused during the stall must not have been stored";
    EXPECT_FALSE(server.process->waitForExit(std::chrono::milliseconds(1)));
}

// More requests at the database than it has sessions (16; the reads' handler threads and the
// generation places together are more) during a stall: those that find every session taken wait
// for one a bounded while and then fail as in an outage, instead of queueing behind the others'
// time-outs one batch after another. The same for the health route's four probe sessions and
// many pollers: a probe that finds them taken says 503 at once.
TEST(DatabaseStall, MoreRequestsThanSessionsEachAnswerWithinTwiceTheTimeout) {
    const char* host = std::getenv("TIMETABLE_TEST_DB_HOST");
    StallingProxy proxy(host && *host ? host : "127.0.0.1", testDatabasePort());
    ASSERT_TRUE(proxy.listening());
    ServerUnderTest server;
    constexpr int Reads = 12, Generations = 24, Pollers = 16;  // reads and pollers below the 16 handler threads
    server.start("db_stall_crowd", {{"TIMETABLE_DB_PORT", std::to_string(proxy.port())},
                                    {"TIMETABLE_DB_TIMEOUT", std::to_string(StatementTimeout.count())},
                                    {"TIMETABLE_GENERATORS", std::to_string(Generations)}});
    ASSERT_TRUE(server.process);
    server.database->exec("INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3)");
    const Call health{"GET", "/healthz", {}, {}};
    const Call read{"GET", "/api/teacher/1", {}, {}};
    const Call generate{"POST", "/api/timetable/generate", R"({"semester":1,"seed":1})", {}};
    ASSERT_EQ(server.call(health).body, Up);
    ASSERT_EQ(server.call(read).body, Teacher1);

    proxy.stall();
    const auto atOnce = [&](int count, const Call& call) {
        std::vector<Timed> seen(static_cast<std::size_t>(count));
        std::vector<std::thread> clients;
        for (auto& one : seen) clients.emplace_back([&] { one = timed(server, call); });
        for (auto& client : clients) client.join();
        return seen;
    };
    for (const Timed& probed : atOnce(Pollers, health)) {
        EXPECT_EQ(probed.reply.body, Down);
        EXPECT_LT(probed.took, HealthWithin) << inSeconds(probed.took);
    }
    // Twice the time-out: a wait for a session, then one for opening it.
    constexpr auto Within = 2 * StatementTimeout + std::chrono::seconds(1);
    std::vector<Timed> reads, generations;
    std::thread generating([&] { generations = atOnce(Generations, generate); });
    reads = atOnce(Reads, read);
    generating.join();
    for (const Timed& seen : reads) {
        EXPECT_EQ(seen.reply.body, Zero);
        EXPECT_LT(seen.took, Within) << "a read: " << inSeconds(seen.took);
    }
    for (const Timed& seen : generations) {
        EXPECT_EQ(seen.reply.status, 503) << seen.reply.body;
        EXPECT_LT(seen.took, Within) << "a generation: " << inSeconds(seen.took);
    }

    proxy.resume();
    const auto resumed = Clock::now();
    while (server.call(health).body != Up && Clock::now() - resumed < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.call(read).body, Teacher1) << "the pool has all its sessions back";
}

}  // namespace
