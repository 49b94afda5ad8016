// The resource dispatch and the API's declarations, on a context of the test's own: no server
// process, no process-wide value, and a database address where nothing listens, so that every
// query fails at once and the replies keep their shapes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_table.hpp"
#include "api/dispatch.hpp"
#include "api/endpoints.hpp"
#include "http/router.hpp"
#include "offline_api.hpp"

namespace {

// The dispatch needs nothing but a context: one whose database is nowhere.
class ApiDispatch : public testing_support::OfflineApiTest {};

// A request and the body it must be answered with.
struct Case {
    const char* method;
    const char* path;
    const char* body;
};

// Operations that leave a mark of which rule answered and what suffix it saw.
void markA(api::Call& call) { call.response.body = "A:" + std::string(call.suffix); }
void markB(api::Call& call) { call.response.body = "B:" + std::string(call.suffix); }
bool startsWithX(std::string_view suffix) { return suffix.starts_with("x"); }

const api::Resource probe{"/p/",
                          {},
                          {
                              {api::Update, api::anySuffix, markA},
                              {api::AnyMethod, startsWithX, markB},
                              {api::Get, api::emptySuffix, markA},
                              {api::NotGet, api::idSuffix, markB},
                          }};

TEST_F(ApiDispatch, TheFirstMatchingRuleAnswersWithTheSuffixAfterThePrefix) {
    http::Router router;
    router.handle("/p/", [this](http::Response& response, const http::Request& request) {
        api::answer(probe, context_, response, request);
    });
    const Case cases[] = {
        {"PATCH", "/p/xyz", "A:xyz"},   // "UPDATE" and "PATCH" are one method set
        {"UPDATE", "/p/", "A:"},
        {"GET", "/p/x1", "B:x1"},       // an earlier rule wins over a later one
        {"DELETE", "/p/x", "B:x"},
        {"GET", "/p/", "A:"},
        {"POST", "/p/7", "B:7"},
        {"get", "/p/7", "B:7"},         // method words are case-sensitive: "get" is another method
        {"GET", "/p/7", ""},            // no rule: JSON type, no body
        {"DELETE", "/p/", ""},
        {"GET", "/p/p/", ""},           // only the leading prefix is taken off
    };
    for (const Case& c : cases) {
        const http::Response response = send(router, c.method, c.path);
        EXPECT_EQ(response.body, c.body) << c.method << " " << c.path;
        EXPECT_EQ(response.status, 200) << c.method << " " << c.path;
        EXPECT_EQ(response.headers.get("Content-Type"), "application/json") << c.method << " " << c.path;
    }
}

// The declared API, answering from the context alone: replies decided before or without the
// database, and the failed queries that keep their reply's shape.
TEST_F(ApiDispatch, TheDeclaredResourcesAnswerFromTheirContext) {
    http::Router router;
    api::registerResources(router, context_);
    const Case cases[] = {
        {"DELETE", "/api/group/5", "{\"Error\":\"It is not GET method\"}\n"},
        {"GET", "/api/group/-1", "{\"Error\":\"strconv error\"}\n"},
        {"DELETE", "/api/module/5", ""},
        {"DELETE", "/api/subject/5", "{\"Error\":\"It is not GET method\"}\n"},
        {"DELETE", "/api/classroom/5", "{\"Error\":\"This method is not supported\"}\n"},
        {"DELETE", "/api/classroom/", ""},
        {"DELETE", "/api/specialty/", "{\"Error\":\"strconv error\"}\n"},
        {"GET", "/api/teacher/abc", "{\"Error\":\"strconv error\"}\n"},
        {"DELETE", "/api/teacher/1", "{\"Error\":\"This method is not supported\"}\n"},
        {"GET", "/api/groupschedule/day/sunday", "{\"Error\":\"undefined day error\"}\n"},
        {"GET", "/api/groupschedule/monday/", "{\"Error\":\"undefined day error\"}\n"},
        {"GET", "/api/semester/weeks/x", "{\"Error\":\"strconv error\"}\n"},
        {"POST", "/api/classroom/computer", ""},
        {"GET", "/api/semester/x/weeks/5", "{\"Error\":\"strconv error\"}\n"},  // the number must follow weeks/ at once
        {"HEAD", "/api/teacher/", ""},
        // The database cannot be reached: lists stay lists, reads give the zero record.
        {"GET", "/api/building/", "[]\n"},
        {"GET", "/api/semester/weeks/18", "[]\n"},
        {"GET", "/api/groupschedule/mondayday/", "[]\n"},  // the first "day/" goes, wherever it stands
        {"DELETE", "/api/groupschedule/day/friday", "[]\n"},  // the day form answers any method but writes
        {"GET", "/api/teacher/1",
         "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n"},
    };
    for (const Case& c : cases) {
        const http::Response response = send(router, c.method, c.path);
        EXPECT_EQ(response.body, c.body) << c.method << " " << c.path;
        EXPECT_EQ(response.headers.get("Content-Type"), "application/json") << c.method << " " << c.path;
    }
}

// Whether writes need a token is the context's to say; with the gate shut and no tokens.json, a
// write is refused before its body is read.
TEST_F(ApiDispatch, TheWriteGateFollowsTheContext) {
    http::Router router;
    api::registerResources(router, context_);
    const http::Response refused = send(router, "POST", "/api/teacher/", "{}");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, "{\"Error\":\"unauthorized\"}\n");

    context_.writesNeedToken = false;
    const http::Response undecodable = send(router, "POST", "/api/teacher/", "not json");
    EXPECT_EQ(undecodable.status, 200);
    EXPECT_EQ(undecodable.body, "{\"Error\":\"error add new teacher\"}\n");
}

}  // namespace
