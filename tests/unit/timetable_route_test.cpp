// The generation route on a context of the test's own, with a database address where nothing
// listens: what it decides before the database, and what it answers when the database is away.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "api/build_gate.hpp"
#include "http/router.hpp"
#include "refusing_port.hpp"
#include "timetable/routes.hpp"

namespace {

// The context is built from the pool, the mirror and the gate, so those must be declared before
// it: members are constructed in the order of their declaration.
class TimetableRoute : public testing::Test {
protected:
    // A working directory of the test's own: the request logs are written there.
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/timetable-route-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Taken before the move below, since TearDown needs the way back.
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(dir_ / "log");
        for (const char* log : {"log/Requests_API.log", "log/Requests_URL.log", "log/error.log"})
            std::ofstream(dir_ / log).flush();
        std::filesystem::current_path(dir_);
        timetable::registerTimetable(router_, context_);
    }
    void TearDown() override {
        // The process steps out first, so that it is not left standing in a folder that no longer
        // exists.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Hands the request straight to the router, with no socket between, so a case shows the
    // route's own answer.
    http::Response send(std::string method, std::string body) {
        http::Request request;
        request.method = std::move(method);
        request.path = request.target = "/api/timetable/generate";
        request.body = std::move(body);
        http::Response response;
        router_.serve(response, request);
        return response;
    }
    // Static, as it runs while pool_ is being initialised and the fixture is not yet complete.
    static db::Config nowhere() {
        db::Config config;
        config.port = testing_support::refusingPort();
        config.user = "nobody";
        config.maxConnections = 1;
        return config;
    }

    db::Pool pool_{nowhere()};
    api::GroupMirror groups_;
    api::BuildGate gate_{1, 0, std::chrono::seconds(0)};
    api::Context context_{pool_, groups_, true, gate_};
    http::Router router_;
    std::filesystem::path dir_, previous_;
};

// The status shows how far a request came. 405 and 400 are settled from the method and the body
// alone; 503 means that the body was accepted and the database was needed. A null semester counts
// as not given, and the key is also taken as "Semester".
TEST_F(TimetableRoute, DecidesWhatItCanBeforeTheDatabaseAndTellsWhenItIsAway) {
    const struct {
        const char* method;
        const char* body;
        int status;
        const char* error;
    } cases[] = {
        {"PUT", R"({"semester":1})", 405, "нужен POST"},
        {"POST", "{", 400, "тело запроса"},
        {"POST", R"({"semester":null})", 400, "не указан семестр"},
        {"POST", R"({"semester":1})", 503, "база данных не ответила"},
        {"POST", R"({"Semester":2,"seed":3,"repair":false})", 503, "база данных не ответила"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.body);
        const http::Response response = send(c.method, c.body);
        EXPECT_EQ(response.status, c.status);
        // A missing header turns into an empty string, which fails the comparison instead of
        // reading an empty optional.
        EXPECT_EQ(response.headers.get("Content-Type").value_or(""), "application/json");
        EXPECT_TRUE(response.body.starts_with("{\"Error\":\"")) << response.body;
        EXPECT_NE(response.body.find(c.error), std::string::npos) << response.body;
    }
}

}  // namespace
