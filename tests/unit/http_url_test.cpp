/*
 * Checks the percent-decoding of request paths and the three escapers that fit text for HTML, for
 * a Location header and for the path part of a URL.
 */
#include <gtest/gtest.h>

#include "url.hpp"

namespace {

// A broken escape anywhere rejects the whole input, even after good ones, as in /ok%20then%.
TEST(PercentDecode, DecodesValidEscapesAndRejectsBrokenOnes) {
    struct Case {
        std::string_view in;
        // A std::string rather than a C string, so the expected result can hold the NUL that %00
        // gives.
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"/plain/path", "/plain/path"},
        {"/a%20b", "/a b"},
        {"/%e2%82%ac", "/\xE2\x82\xAC"},  // lower-case hex too
        {"/%2F%3f", "//?"},               // escaped delimiters become plain bytes
        {"/a+b", "/a+b"},                 // "+" means "+" in a path
        {"/%00", std::string("/\0", 2)},
        {"", ""},
        {"/%zz", std::nullopt},
        {"/%4", std::nullopt},
        {"/%", std::nullopt},
        {"/%4g", std::nullopt},
        {"/%g4", std::nullopt},
        {"/ok%20then%", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(http::percentDecode(c.in), c.out) << c.in;
}

TEST(HtmlEscape, EscapesTheFiveMarkupCharacters) {
    // Both kinds of quote are written as numeric references, 34 and 39 being their character
    // codes.
    EXPECT_EQ(http::htmlEscape(R"(<a href="x">Tom & 'Jerry'</a>)"),
              "&lt;a href=&#34;x&#34;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    EXPECT_EQ(http::htmlEscape("caf\xC3\xA9 /plan/?a=1"), "caf\xC3\xA9 /plan/?a=1");
}

// A % followed by two hex digits is kept and any other becomes %25, so escaping a result again
// changes nothing. The space and bytes outside printable ASCII become upper-case escapes.
TEST(EscapeLocation, EscapesUnsafeBytesAndKeepsValidEscapes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/plan/?week=1&x=y", "/plan/?week=1&x=y"},
        {"/a b", "/a%20b"},
        {"/caf\xC3\xA9", "/caf%C3%A9"},
        {"/a%20b", "/a%20b"},      // already escaped: not escaped again
        {"/a%2fb", "/a%2fb"},      // lower-case escape kept as written
        {"/100%", "/100%25"},      // a stray "%" is not an escape
        {"/%zz", "/%25zz"},
        {"/tab\there", "/tab%09here"},
        {"/del\x7f", "/del%7F"},
        {"/line\r\nX: y", "/line%0D%0AX:%20y"},  // no header injection
        {"~!*'()<>\"", "~!*'()<>\""},            // printable ASCII stays
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(http::escapeLocation(in), out) << in;
}

TEST(EscapePathDelimiters, EscapesOnlyWhatWouldEndOrEscapeThePath) {
    // The % has to be escaped too, or one that belongs to a name could later be read as the start
    // of an escape. The space is left as it is.
    EXPECT_EQ(http::escapePathDelimiters("/a?b#c%d/e f"), "/a%3Fb%23c%25d/e f");
    EXPECT_EQ(http::escapePathDelimiters("/plan/"), "/plan/");
}

}  // namespace
