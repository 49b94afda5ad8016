// A bounded number of weeks generated at once: with one place, a burst of anonymous generations
// is answered 503 with Retry-After past the place and its short queue, and the health route and
// plain reads keep answering while the generations run, on threads of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "office_college.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Large enough that a week with its repair takes a good while in the sanitizer build, so that
// every request of the burst arrives while the first is still generating.
constexpr int Groups = 500;
// More than the server's 16 handler threads: where generations took those, nothing else answered.
constexpr int Burst = 20;

class GenerationGate : public SharedServerTest<GenerationGate> {
public:
    static constexpr const char* database = "b_generation_gate";

    static void SetUpTestSuite() {
        startServer({{"TIMETABLE_GENERATORS", "1"}});
        if (server && server->database) server->database->exec(bench::officeCollege(Groups).sql);
    }

protected:
    static Reply generate(int seed) {
        return server->call({"POST", "/api/timetable/generate",
                             R"({"semester":)" + std::to_string(bench::OfficeSemester) + R"(,"seed":)" +
                                 std::to_string(seed) + "}",
                             {}});
    }
};

void expectBusy(const Reply& reply) {
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.header("Retry-After"), "5");
    EXPECT_EQ(reply.header("Content-Type"), "application/json");
    EXPECT_EQ(reply.body, R"({"Error":"сейчас составляется слишком много расписаний; попробуйте позже"})" "\n");
}

TEST_F(GenerationGate, ABurstPastThePlaceIsTurnedAwayWhileReadsAndHealthKeepAnswering) {
    // One place and two waiters: of a burst arriving together, all but three are refused at once.
    std::mutex lock;
    std::vector<Reply> replies;
    const Clock::time_point start = Clock::now();
    const auto msSinceStart = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    std::int64_t firstGeneratedMs = std::numeric_limits<std::int64_t>::max();
    std::vector<std::thread> clients;
    for (int seed = 1; seed <= Burst; ++seed) {
        clients.emplace_back([&, seed] {
            Reply reply = generate(seed);
            const std::lock_guard guard(lock);
            if (reply.status == 200) firstGeneratedMs = std::min(firstGeneratedMs, msSinceStart());
            replies.push_back(std::move(reply));
        });
    }
    // While they run (or wait), the health route and a read answer, long before any week is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Reply health = server->get("/healthz");
    const Reply teacher = server->get("/api/teacher/1");
    const std::int64_t readsDoneMs = msSinceStart();
    // The other generation route shares the places.
    const Reply fromFiles = server->get("/api/schedule/generate");
    for (std::thread& client : clients) client.join();

    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "{\"database\":\"up\"}\n");
    EXPECT_EQ(teacher.status, 200);
    EXPECT_NE(teacher.body.find("\"ID\":1"), std::string::npos) << teacher.body;
    EXPECT_LT(readsDoneMs, firstGeneratedMs) << "the reads waited for a generation (ms after the burst began)";
    expectBusy(fromFiles);

    std::size_t generated = 0, refused = 0;
    for (const Reply& reply : replies) {
        if (reply.status == 200) {
            ++generated;
            EXPECT_EQ(reply.body.rfind("{\"week\":", 0), 0u);
            continue;
        }
        ++refused;
        expectBusy(reply);
    }
    EXPECT_GE(generated, 1u);
    EXPECT_LE(generated, 3u);
    EXPECT_EQ(generated + refused, static_cast<std::size_t>(Burst));

    // The place is free again, for either route.
    EXPECT_EQ(generate(1).status, 200);
    EXPECT_EQ(server->get("/api/schedule/generate").status, 200);
}

}  // namespace
