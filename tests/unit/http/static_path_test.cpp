/*
 * Checks that the rest of a request path is cleaned and joined to a root directory without
 * climbing out of it, both as a full path from pathBelow and as the bare name from nameBelow.
 */
#include <gtest/gtest.h>

#include "http/static_path.hpp"
#include "http/url.hpp"

namespace {

// The handler receives the path already percent-decoded; the rest is written here as the client
// sends it, so that encoded dots and slashes are decoded first, as on the wire.
TEST(PathBelow, NeverLeavesTheRoot) {
    // A .. at the root is dropped rather than refused. For a%2f..%2f..%2f..%2fsecret the decoded
    // a/../../../secret cancels a, ignores two more steps up and ends as static/secret.
    const struct {
        const char* sentRest;
        const char* path;
    } cases[] = {
        {"", "static/"},
        {"/", "static/"},
        {"app.js", "static/app.js"},
        {"css/site.css", "static/css/site.css"},
        {"css/", "static/css"},
        {"css//site.css", "static/css/site.css"},
        {"./css/./site.css", "static/css/site.css"},
        {"..", "static/"},
        {"../", "static/"},
        {"../../etc/passwd", "static/etc/passwd"},
        {"css/../../../etc/passwd", "static/etc/passwd"},
        {"css/../app.js", "static/app.js"},
        {"%2e%2e/%2e%2e/etc/passwd", "static/etc/passwd"},
        {"%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", "static/etc/passwd"},
        {"..%2f..%2fsecret", "static/secret"},
        {"a%2f..%2f..%2f..%2fsecret", "static/secret"},
        {"...", "static/..."},
        {"..a/b", "static/..a/b"},
        {"%20name with space", "static/ name with space"},
    };
    for (const auto& c : cases) {
        const auto decoded = http::percentDecode(c.sentRest);
        // Stops the test on a broken escape, before the optional is dereferenced.
        ASSERT_TRUE(decoded) << c.sentRest;
        EXPECT_EQ(http::pathBelow("static", *decoded), c.path) << c.sentRest;
    }
}

TEST(PathBelow, RootWithTrailingSlashAndNulBytes) {
    EXPECT_EQ(http::pathBelow("static/", "x"), "static/x");
    EXPECT_EQ(http::pathBelow("static/", ""), "static/");
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; a plain literal would end at app.js and never
    // reach the case.
    EXPECT_EQ(http::pathBelow("static", "app.js\0/../../../etc/passwd"s), std::nullopt);
    // percentDecode lets %00 through, so the refusal has to come from pathBelow.
    EXPECT_EQ(http::pathBelow("static", *http::percentDecode("a%00b")), std::nullopt);
}

// The root itself is named by a single dot, and a trailing slash is dropped: a/../../b/ becomes b.
TEST(NameBelow, IsTheCleanNameRelativeToTheRoot) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"", "."},
        {"/", "."},
        {"..", "."},
        {"../../", "."},
        {"app.js", "app.js"},
        {"/css/site.css", "css/site.css"},
        {"css/", "css"},
        {"css//./site.css", "css/site.css"},
        {"../../etc/passwd", "etc/passwd"},
        {"a/../../b/", "b"},
        {std::string_view("a\0b", 3), std::nullopt},
    };
    for (const auto& [rest, name] : cases) EXPECT_EQ(http::nameBelow(rest), name) << rest;
}

}  // namespace
