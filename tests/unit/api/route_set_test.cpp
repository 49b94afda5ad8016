// Route sets: the order of the steps done around every declared route (log and JSON label, path,
// method, write gate, handler), on a context of the test's own whose write gate is shut (no
// tokens.json) and whose database is nowhere.

#include <gtest/gtest.h>

#include <string>

#include "api/route_set.hpp"
#include "http/router.hpp"
#include "offline_api.hpp"

namespace {

class RouteSets : public testing_support::OfflineApiTest {};

void item(api::RouteCall& call) { call.response.body = "item " + std::to_string(call.path.id("item")); }
void list(api::RouteCall& call) { call.response.body = "list"; }
void save(api::RouteCall& call) { call.response.body = "save"; }
void rest(api::RouteCall& call) { call.response.body = "rest " + call.path.text("rest"); }
void none(api::RouteCall& call) { call.response.body = "none"; }
bool writesByMethod(const http::Request& request) { return request.method == "POST"; }

const api::RouteSet PathFirst{"/s/",
                              {
                                  {"/s/", "GET", list},
                                  {"/s/", "POST", save, api::Gated},
                                  {"/s/{item:id}", "GET, HEAD", item},
                                  {"/s/{item:id}/{rest...}", "", rest},
                              },
                              none,
                              api::replies::NotHere,
                              writesByMethod};

// The same routes, the method and the gate checked before the path.
const api::RouteSet MethodFirst{"/m/",
                                {
                                    {"/m/{item:id}", "GET", item},
                                    {"/m/{item:id}", "POST", save, api::Gated},
                                },
                                none,
                                api::replies::NotSupported,
                                writesByMethod,
                                api::MethodCheck::BeforePath};

struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
    const char* allow;  // nullptr: no Allow header
};

TEST_F(RouteSets, PathThenMethodThenGateThenHandler) {
    http::Router router;
    api::routeSet(router, context_, PathFirst);
    api::routeSet(router, context_, MethodFirst);
    const std::string unauthorized = "{\"Error\":\"unauthorized\"}\n";
    const Case cases[] = {
        {"GET", "/s/", 200, "list", nullptr},
        {"POST", "/s/", 401, unauthorized.c_str(), nullptr},  // the gate, once the method is answered
        // A method the pattern's routes do not answer: their methods only, not the other patterns'.
        {"DELETE", "/s/", 405, "{\"Error\":\"метод DELETE здесь не поддерживается: только GET, POST\"}\n", "GET, POST"},
        {"POST", "/s/5", 405, "{\"Error\":\"метод POST здесь не поддерживается: только GET, HEAD\"}\n", "GET, HEAD"},
        {"HEAD", "/s/5", 200, "item 5", nullptr},
        {"GET", "/s/0", 200, "none", nullptr},      // not of its capture's type: no route declares it
        {"POST", "/s/x", 200, "none", nullptr},     // no route, so neither method nor gate is asked
        {"PUT", "/s/5/a/b/", 200, "rest a/b/", nullptr},  // a route of any method
        {"GET", "/s/5/", 200, "rest ", nullptr},
        {"GET", "/m/5", 200, "item 5", nullptr},
        {"POST", "/m/5", 401, unauthorized.c_str(), nullptr},
        {"DELETE", "/m/x", 405, "{\"Error\":\"метод DELETE не поддерживается: только GET, POST\"}\n", "GET, POST"},
        {"POST", "/m/x", 401, unauthorized.c_str(), nullptr},  // the gate before the path
        {"GET", "/m/x", 200, "none", nullptr},
    };
    for (const Case& c : cases) {
        const http::Response response = send(router, c.method, c.path);
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(response.body, c.body) << c.method << " " << c.path;
        EXPECT_EQ(response.headers.get("Content-Type"), "application/json") << c.method << " " << c.path;
        EXPECT_EQ(response.headers.get("Allow"), c.allow ? std::optional<std::string_view>(c.allow) : std::nullopt)
            << c.method << " " << c.path;
    }
}

TEST_F(RouteSets, AnEscapedSlashIsNoSeparator) {
    http::Router router;
    api::routeSet(router, context_, PathFirst);
    http::Request request;
    request.method = "GET";
    request.path = "/s/5/x";
    request.rawPath = "/s/5%2Fx";
    request.target = request.rawPath;
    http::Response response;
    router.serve(response, request);
    EXPECT_EQ(response.body, "none");
}

TEST_F(RouteSets, AMalformedPatternIsRefusedWhenRegistered) {
    static const api::RouteSet Misdeclared{"/s/", {{"/t/{item:id}", "GET", item}}, none, api::replies::NotHere};
    http::Router router;
    EXPECT_THROW(api::routeSet(router, context_, Misdeclared), std::invalid_argument);
}

}  // namespace
