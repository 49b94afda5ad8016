/*
 * Follows a request path through the router, from path cleaning to a redirect, a handler or a 404.
 * A pattern ending in a slash covers everything beneath it, any other pattern covers one exact
 * path, and the most specific match wins. makeRouter and get drive the dispatch tests: the
 * handlers record which pattern ran and which path it saw, so a redirect can be told from a
 * dispatch. The last tests call http::redirect directly to check its headers and link body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "http/clean_path.hpp"
#include "http/router.hpp"
#include "http/url.hpp"

namespace {

TEST(CleanPath, ResolvesDotsSlashesAndKeepsATrailingSlash) {
    // A trailing slash survives, but a final dot segment does not leave one: "/a/b/.." gives "/a",
    // while "/a/b/../" gives "/a/". Going above the root stays at the root, so "/../..//x" is
    // "/x".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "/"},
        {"/", "/"},
        {"plan", "/plan"},
        {"plan/", "/plan/"},
        {"//api//teacher/", "/api/teacher/"},
        {"/a/../plan", "/plan"},
        {"/a/../plan/", "/plan/"},
        {"/..", "/"},
        {"/../..//x", "/x"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/./b/.", "/a/b"},
        {"/a/./", "/a/"},
        {"/./", "/"},
        {"/...", "/..."},  // only exactly "." and ".." are special
        {"/a..b/..c", "/a..b/..c"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(http::cleanPath(in), out) << in;
}

// "/api/classroom/" and "/api/classroom/computer" overlap on purpose, to test that the exact
// pattern beats the subtree. "/plan" is absent, so a request for it is redirected to "/plan/".
const std::vector<std::string> patterns = {
    "/", "/plan/", "/api/", "/api/classroom/", "/api/classroom/computer", "/api/teacher/", "/about",
};

// Registers `patterns` in the given order; each handler records its pattern and the path it saw.
http::Router makeRouter(const std::vector<std::string>& order, std::string& ran, std::string& seenPath) {
    http::Router router;
    // The handlers keep references to ran and seenPath, so both strings must outlive the router;
    // the pattern is copied into each handler.
    for (const auto& pattern : order)
        router.handle(pattern, [&ran, &seenPath, pattern](http::Response& res, const http::Request& req) {
            ran = pattern;
            seenPath = req.path;
            res.body = "from " + pattern;
        });
    return router;
}

// The router's answer to a GET of `path` with `query` (as the wire decoded them).
http::Response get(const http::Router& router, const std::string& path, const std::string& query = "") {
    http::Request req;
    // The method matters for redirects, which write their link body for GET.
    req.method = "GET";
    req.path = path;
    req.query = query;
    http::Response res;
    router.serve(res, req);
    return res;
}

TEST(Router, RedirectsOrDispatchesEachPath) {
    struct Case {
        std::string path;
        std::string query;
        std::string redirect;  // expected Location; empty when a handler must run
        std::string handler;   // expected pattern otherwise
    };
    // A redirect happens when cleaning changes the path, or when just the form with a trailing
    // slash is registered. "/plan/../../etc/passwd" is redirected to "/etc/passwd" even though no
    // pattern of that name exists; the root pattern would serve the next request.
    const Case cases[] = {
        {"/plan", "", "/plan/", ""},
        {"/plan", "week=3&day=1", "/plan/?week=3&day=1", ""},
        {"/plan/.", "", "/plan/", ""},
        {"/a/../plan", "", "/plan/", ""},
        {"/a/../plan/", "", "/plan/", ""},
        {"/a/../plan/", "w=1", "/plan/?w=1", ""},
        {"/api", "", "/api/", ""},
        {"/api/classroom", "", "/api/classroom/", ""},
        {"//api//teacher/", "", "/api/teacher/", ""},
        {"/api/teacher/./7", "x=1", "/api/teacher/7?x=1", ""},
        {"", "", "/", ""},
        {"plan/", "", "/plan/", ""},
        {"/..", "", "/", ""},
        {"/plan/../../etc/passwd", "", "/etc/passwd", ""},
        {"//x?y#z", "", "/x%3Fy%23z", ""},  // decoded "?" and "#" must not end the path
        {"//caf\xC3\xA9", "", "/caf%C3%A9", ""},
        {"/api/classroom/computer", "", "", "/api/classroom/computer"},  // exact beats subtree
        {"/api/classroom/computer/", "", "", "/api/classroom/"},
        {"/api/classroom/computer/5", "", "", "/api/classroom/"},
        {"/api/classroom/", "", "", "/api/classroom/"},
        {"/api/teachers", "", "", "/api/"},
        {"/api/teacher/7", "", "", "/api/teacher/"},
        {"/plan/", "q=1", "", "/plan/"},
        {"/plan/week/3", "", "", "/plan/"},
        {"/wekan/", "", "", "/"},
        {"/about", "", "", "/about"},
        {"/about/", "", "", "/"},  // an exact pattern covers nothing beneath it
        {"/", "", "", "/"},
        {"/caf\xC3\xA9 menu", "", "", "/"},
    };

    // Registration order must not matter: try it both ways.
    auto reversed = patterns;
    std::reverse(reversed.begin(), reversed.end());
    for (const auto& order : {patterns, reversed}) {
        // Declared before the router because its handlers write into these strings.
        std::string ran, seenPath;
        const http::Router router = makeRouter(order, ran, seenPath);
        for (const auto& c : cases) {
            SCOPED_TRACE("path \"" + c.path + "\" query \"" + c.query + "\" first pattern " + order.front());
            // Cleared so that the handler of an earlier case cannot pass for this one. seenPath
            // needs no clearing, as it is compared just where a handler should have run.
            ran.clear();
            const http::Response res = get(router, c.path, c.query);
            if (!c.redirect.empty()) {
                EXPECT_EQ(res.status, 301);
                EXPECT_EQ(res.headers.get("Location"), c.redirect);
                EXPECT_EQ(ran, "") << "no handler may run on a redirect";
            } else {
                // The handlers set no status, so this is also the default of a fresh Response.
                EXPECT_EQ(res.status, 200);
                EXPECT_FALSE(res.headers.has("Location"));
                EXPECT_EQ(ran, c.handler);
                // A dispatched handler gets the decoded path unchanged, such as the raw UTF-8
                // bytes and the space in the last case.
                EXPECT_EQ(seenPath, c.path);
            }
        }
    }
}

// A browser reads "/\" as "//", the start of another host: whatever the decoded path holds, the
// target must stay a path on this origin, with the body's link the same as Location.
TEST(Router, RedirectTargetsStayOnThisOrigin) {
    struct Case {
        std::string path;
        std::string query;
        std::string location;
    };
    // Every case forces a redirect, by an unclean path or a missing trailing slash.
    // "/\evil.example/." is first cleaned to "/\evil.example" and then escaped to
    // "/%5Cevil.example". The NUL case passes its length, 14, since the literal would otherwise
    // end at the NUL.
    const Case cases[] = {
        {"/\\evil.example/.", "", "/%5Cevil.example"},
        {"/\\\\evil.example/.", "", "/%5C%5Cevil.example"},
        {"//\\evil.example", "", "/%5Cevil.example"},
        {"/./\\/evil.example", "", "/%5C/evil.example"},
        {"/a\\b/./c", "", "/a%5Cb/c"},
        {"//a\"b<c>`{d}", "", "/a%22b%3Cc%3E%60%7Bd%7D"},
        {"//sp ace", "", "/sp%20ace"},
        {"//100%", "", "/100%25"},
        {"//%41%", "", "/%2541%25"},  // a "%" that came decoded is not an escape
        {"//x?y#z", "", "/x%3Fy%23z"},
        {std::string("//nul\0tab\tdel\x7f", 14), "", "/nul%00tab%09del%7F"},
        {"//line\r\nSet-Cookie: a=b", "", "/line%0D%0ASet-Cookie:%20a=b"},
        {"//caf\xC3\xA9", "", "/caf%C3%A9"},
        {"/plan", "a=\\b\"<`#?c 1%", "/plan/?a=%5Cb%22%3C%60%23?c%201%25"},
        {"/a/../plan/", "w=1&x=%41", "/plan/?w=1&x=%41"},  // the client's own escapes kept
        {"/a/../api", "", "/api/"},
    };
    std::string ran, seenPath;
    const http::Router router = makeRouter(patterns, ran, seenPath);
    for (const auto& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\" query \"" + c.query + "\"");
        const http::Response res = get(router, c.path, c.query);
        EXPECT_EQ(res.status, 301);
        EXPECT_EQ(res.headers.get("Location"), c.location);
        // The Location is already URL-escaped and is escaped once more for markup:
        // "/plan/?w=1&x=%41" appears in the link with "&amp;" in place of "&".
        const std::string href = "<a href=\"" + http::htmlEscape(c.location) + "\">";
        EXPECT_TRUE(res.body.starts_with(href)) << res.body;
    }
}

TEST(Router, AnswersNotFoundWithoutARootPattern) {
    http::Router router;
    // "/elsewhere" is neither "/plan/" nor beneath it, so a call of this handler is a failure in
    // itself.
    router.handle("/plan/", [](http::Response&, const http::Request&) { FAIL() << "must not run"; });
    const http::Response res = get(router, "/elsewhere");
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.body, "404 page not found\n");
    EXPECT_EQ(res.headers.get("Content-Type"), "text/plain; charset=utf-8");
    // Tells browsers to keep to the declared type and not guess one from the body.
    EXPECT_EQ(res.headers.get("X-Content-Type-Options"), "nosniff");
}

TEST(Router, HandlerExceptionsReachTheCaller) {
    // The server turns them into 500; the router must not swallow them into a normal answer.
    http::Router router;
    router.handle("/", [](http::Response&, const http::Request&) { throw std::runtime_error("boom"); });
    http::Request req;
    // Already clean and registered, so the request reaches the throwing handler without a
    // redirect.
    req.path = "/";
    http::Response res;
    EXPECT_THROW(router.serve(res, req), std::runtime_error);
}

TEST(Router, RejectsBadRegistrations) {
    http::Router router;
    // Registration accepts an empty handler, and nothing is served in this test; the pattern alone
    // decides what is refused.
    router.handle("/plan/", {});
    // A second registration of the same pattern throws, as do a pattern without a leading slash
    // and an empty one.
    EXPECT_THROW(router.handle("/plan/", {}), std::invalid_argument);
    EXPECT_THROW(router.handle("plan", {}), std::invalid_argument);
    EXPECT_THROW(router.handle("", {}), std::invalid_argument);
    EXPECT_NO_THROW(router.handle("/plan", {}));  // exact and subtree are different patterns
}

TEST(Router, BodyLimitFollowsTheRouteThatWouldServe) {
    http::Router router;
    const auto none = [](http::Response&, const http::Request&) {};
    // Registered without a limit, which the table below expects to read as 0.
    router.handle("/", none);
    router.handle("/upload/", none, 4 << 20);
    router.handle("/upload/small", none, 10);
    // 4 << 20 is 4194304 bytes. "/upload/small/x" is not covered by the exact pattern and falls
    // back to the limit of "/upload/". "/upload/../file" is cleaned to "/file", which belongs to
    // "/" and so has limit 0.
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"/", 0},
        {"/other", 0},
        {"/upload/", 4 << 20},
        {"/upload/file.csv", 4 << 20},
        {"/upload/small", 10},
        {"/upload/small/x", 4 << 20},
        {"//upload//file", 4 << 20},  // judged on the clean path
        {"/upload/../file", 0},
    };
    for (const auto& [path, limit] : cases) EXPECT_EQ(router.bodyLimitFor(path), limit) << path;

    // With no route at all there is still an answer, 0, and no exception.
    http::Router empty;
    EXPECT_EQ(empty.bodyLimitFor("/x"), 0u);
}

TEST(Redirect, WritesLocationAndALinkBodyForGetOnly) {
    struct Case {
        std::string method;
        bool presetType;
        // nullopt means that the header must be absent, not empty.
        std::optional<std::string> contentType;
        std::string body;
    };
    // Holds an ampersand and quotes, which stay as they are in Location but must be escaped inside
    // the link.
    const std::string target = "/plan/?a=1&b=\"x\"";
    const std::string link = "<a href=\"/plan/?a=1&amp;b=&#34;x&#34;\">Moved Permanently</a>.\n\n";
    // HEAD gets the type a GET would have but no body. A Content-Type set beforehand is kept and
    // suppresses the link, since HTML under "application/json" would contradict it.
    const Case cases[] = {
        {"GET", false, "text/html; charset=utf-8", link},
        {"HEAD", false, "text/html; charset=utf-8", ""},
        {"POST", false, std::nullopt, ""},
        {"get", false, std::nullopt, ""},  // methods are case-sensitive
        {"GET", true, "application/json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (c.presetType ? " with a type" : ""));
        http::Request req;
        req.method = c.method;
        http::Response res;
        // Must come before redirect, which looks at the header to decide on the body.
        if (c.presetType) res.headers.set("Content-Type", "application/json");
        http::redirect(res, req, target, 301);
        EXPECT_EQ(res.status, 301);
        EXPECT_EQ(res.headers.get("Location"), target);
        EXPECT_EQ(res.headers.get("Content-Type"), c.contentType);
        EXPECT_EQ(res.body, c.body);
    }
}

TEST(Redirect, EscapesTheLocationAndUsesTheGivenStatus) {
    http::Request req;
    req.method = "GET";
    http::Response res;
    // A status outside the 3xx range shows that both the code and the link text follow the
    // argument: 404 gives "Not Found".
    http::redirect(res, req, "/caf\xC3\xA9 <1>", 404);
    EXPECT_EQ(res.status, 404);
    // The angle brackets are printable ASCII and stay in the header; the body turns them into &lt;
    // and &gt;.
    EXPECT_EQ(res.headers.get("Location"), "/caf%C3%A9%20<1>");
    // The link is the Location itself, so that both lead to the same place.
    EXPECT_EQ(res.body, "<a href=\"/caf%C3%A9%20&lt;1&gt;\">Not Found</a>.\n\n");
}

}  // namespace
