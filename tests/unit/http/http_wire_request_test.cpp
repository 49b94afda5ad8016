/*
 * Checks how a parsed Beast header becomes an http::Request, and how a peer's endpoint is written
 * as text. readRequestHead splits the target into path and query, decodes the path alone, and
 * returns false for a target it cannot accept. Method and headers keep their spelling on the way.
 * The headers are built in memory, so no socket is involved.
 */
#include <gtest/gtest.h>

#include <boost/beast/http/message.hpp>

#include "http/wire_request.hpp"

namespace {

namespace bhttp = boost::beast::http;
namespace ip = boost::asio::ip;

TEST(ReadRequestHead, SplitsTheTargetAndDecodesThePath) {
    struct Case {
        std::string target;
        std::string rawPath, query, path;
    };
    // "/%3F?x" shows that the split comes before decoding: the escaped question mark stays in the
    // path, giving "/?", and "x" is the query. A URL without a path gets "/".
    const Case cases[] = {
        {"/plan/", "/plan/", "", "/plan/"},
        {"/a%20b/c?x=1&y=%20", "/a%20b/c", "x=1&y=%20", "/a b/c"},
        {"/q?a?b", "/q", "a?b", "/q"},  // only the first "?" splits
        {"/empty?", "/empty", "", "/empty"},
        {"/%3F?x", "/%3F", "x", "/?"},
        {"http://timetable.example:8080/api/x?y=1", "/api/x", "y=1", "/api/x"},
        {"http://timetable.example", "/", "", "/"},
        {"http://timetable.example?q", "/", "q", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        bhttp::request_header<> head;
        // Set as text because Beast's verbs are case-sensitive and have no "get"; the request must
        // keep the lower case.
        head.method_string("get");
        head.target(c.target);
        http::Request req;
        ASSERT_TRUE(http::readRequestHead(head, req));
        EXPECT_EQ(req.method, "get");
        EXPECT_EQ(req.target, c.target);
        EXPECT_EQ(req.rawPath, c.rawPath);
        EXPECT_EQ(req.query, c.query);
        EXPECT_EQ(req.path, c.path);
    }
}

TEST(ReadRequestHead, RefusesBrokenEscapesInThePathOnly) {
    bhttp::request_header<> head;
    head.method(bhttp::verb::get);
    // The same Request serves all three calls, so a refused target must not spoil the reading of a
    // later good one.
    http::Request req;
    head.target("/a%zz");
    EXPECT_FALSE(http::readRequestHead(head, req));
    head.target("/a%4");
    EXPECT_FALSE(http::readRequestHead(head, req));
    head.target("/a?q=%zz");  // the query is the handler's to judge
    EXPECT_TRUE(http::readRequestHead(head, req));
    EXPECT_EQ(req.query, "q=%zz");
}

TEST(ReadRequestHead, RefusesTargetsThatAreNeitherAPathNorAUrl) {
    bhttp::request_header<> head;
    head.method(bhttp::verb::get);
    http::Request req;
    for (const char* target : {"api/teacher/1", "..", "%2fapi", "timetable.example/x"}) {
        head.target(target);
        EXPECT_FALSE(http::readRequestHead(head, req)) << target;
    }
    head.target("*");  // OPTIONS * is a valid target of its own
    EXPECT_TRUE(http::readRequestHead(head, req));
}

TEST(ReadRequestHead, KeepsHeadersInArrivalOrderWithTheirSpelling) {
    // Beast files a repeated field right after its namesakes, so the order of repeated fields
    // among themselves is what survives, not their interleaving with others.
    bhttp::request_header<> head;
    head.method(bhttp::verb::post);
    head.target("/");
    // insert adds a field beside its namesakes, where set would replace them. Names compare
    // without regard to case, so "Cookie" and "cookie" are namesakes here.
    head.insert("X-Token", "abc");
    head.insert("accept", "text/html");
    head.insert("Cookie", "a=1");
    head.insert("cookie", "b=2");
    http::Request req;
    // Seeded so that the exact comparison below fails unless readRequestHead drops the headers
    // already in the request.
    req.headers.add("Stale", "from an earlier request");
    ASSERT_TRUE(http::readRequestHead(head, req));
    EXPECT_EQ(req.method, "POST");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"X-Token", "abc"}, {"accept", "text/html"}, {"Cookie", "a=1"}, {"cookie", "b=2"}};
    EXPECT_EQ(req.headers.fields, expected);
}

TEST(FormatRemoteAddress, WritesHostAndPortTheWayHandlersLogThem) {
    // An IPv4-mapped IPv6 address is written as plain IPv4. Other IPv6 addresses get brackets,
    // which keep their colons apart from the one before the port.
    const std::pair<ip::tcp::endpoint, std::string> cases[] = {
        {{ip::make_address("192.168.1.20"), 51234}, "192.168.1.20:51234"},
        {{ip::make_address("::ffff:10.0.0.7"), 80}, "10.0.0.7:80"},
        {{ip::make_address("::1"), 4000}, "[::1]:4000"},
        {{ip::make_address("fe80::1:2"), 1}, "[fe80::1:2]:1"},
    };
    for (const auto& [endpoint, text] : cases) EXPECT_EQ(http::formatRemoteAddress(endpoint), text);
}

}  // namespace
