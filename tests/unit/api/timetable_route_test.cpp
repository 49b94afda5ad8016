// The generation route on a context of the test's own, with a database address where nothing
// listens: what it decides before the database, and what it answers when the database is away.

#include <gtest/gtest.h>

#include "api/api_table.hpp"
#include "api/timetable_routes.hpp"
#include "offline_api.hpp"

namespace {

class TimetableRoute : public testing_support::OfflineApiTest {
protected:
    void SetUp() override {
        OfflineApiTest::SetUp();
        api::endpoint(router_, context_, "/api/timetable/generate", api::GenerateFromRecords, 0, nullptr,
                      http::Lane::LongWork);
    }
    http::Response send(std::string method, std::string body) {
        return OfflineApiTest::send(router_, std::move(method), "/api/timetable/generate", std::move(body));
    }
    http::Router router_;
};

TEST_F(TimetableRoute, DecidesWhatItCanBeforeTheDatabaseAndTellsWhenItIsAway) {
    const struct {
        const char* method;
        const char* body;
        int status;
        const char* error;
    } cases[] = {
        {"PUT", R"({"semester":1})", 405, "нужен POST"},
        {"POST", "{", 400, "тело запроса"},
        // The reader's own words name its internals; the clerk is told the field and what it takes.
        {"POST", R"({"semester":"one"})", 400, R"(\"semester\": нужно целое число от 0)"},
        {"POST", R"({"semester":1,"repair":3})", 400, R"(\"repair\": нужно true или false)"},
        {"POST", R"({"semester":0})", 400, "не указан семестр"},
        // No semester: the whole college, read from the database.
        {"POST", R"({"semester":null})", 503, "база данных не ответила"},
        {"POST", R"({"seed":1})", 503, "база данных не ответила"},
        {"POST", R"({"semester":1})", 503, "база данных не ответила"},
        {"POST", R"({"Semester":2,"seed":3,"repair":false})", 503, "база данных не ответила"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.body);
        const http::Response response = send(c.method, c.body);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.headers.get("Content-Type").value_or(""), "application/json");
        EXPECT_TRUE(response.body.starts_with("{\"Error\":\"")) << response.body;
        EXPECT_NE(response.body.find(c.error), std::string::npos) << response.body;
        EXPECT_EQ(response.body.find("unmarshal"), std::string::npos) << response.body;
        EXPECT_EQ(response.body.find("of type"), std::string::npos) << response.body;
    }
}

}  // namespace
