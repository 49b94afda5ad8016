/*
 * Pins down percent-decoding, HTML escaping and three URL escapers with tables of input and
 * expected output. Decoding is strict and fails as a whole, while the escapers return text for
 * every listed input and differ in what they leave alone. escapeLocation and escapeRedirectQuery
 * keep an escape that is already valid; escapeRedirectPath takes decoded text and escapes the
 * percent sign too. The tests share no state.
 */
#include <gtest/gtest.h>

#include "http/url.hpp"

namespace {

TEST(PercentDecode, DecodesValidEscapesAndRejectsBrokenOnes) {
    struct Case {
        std::string_view in;
        // No value means refused, which is not the same as empty: "" decodes to "", while "/%"
        // gives nullopt.
        std::optional<std::string> out;
    };
    // One broken escape spoils the whole input, so "/ok%20then%" does not yield "/ok then". The
    // "/%00" case passes a length of 2 because a string built from the bare literal would stop at
    // the NUL.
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
    EXPECT_EQ(http::htmlEscape(R"(<a href="x">Tom & 'Jerry'</a>)"),
              "&lt;a href=&#34;x&#34;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    EXPECT_EQ(http::htmlEscape("caf\xC3\xA9 /plan/?a=1"), "caf\xC3\xA9 /plan/?a=1");
}

TEST(EscapeLocation, EscapesUnsafeBytesAndKeepsValidEscapes) {
    // A percent sign stays when two hex digits follow it and becomes %25 otherwise. Newly written
    // escapes use upper-case hex.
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

TEST(EscapeRedirectPath, LeavesOrdinaryPathsAndEscapesWhatCouldLeaveThePath) {
    // A raw "?" or "#" would end the path in a Location, and browsers read a backslash as a slash,
    // so all three are escaped.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/plan/", "/plan/"},
        {"/api/teacher/7", "/api/teacher/7"},
        {"/static/css/main.css", "/static/css/main.css"},
        {"/a-b_c.d~e!$&'()*+,;=:@", "/a-b_c.d~e!$&'()*+,;=:@"},
        {"/a?b#c%d/e f", "/a%3Fb%23c%25d/e%20f"},
        {"/\\evil.example", "/%5Cevil.example"},
        {"\\\\evil.example", "%5C%5Cevil.example"},
        {"/\"<>`{}", "/%22%3C%3E%60%7B%7D"},
        {"/%41", "/%2541"},  // decoded text: a "%" is always literal
        {"/caf\xC3\xA9", "/caf%C3%A9"},
        {"//evil.example/x", "/evil.example/x"},  // never the start of a network path
        {"///evil.example", "/evil.example"},
        {"//", "/"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(http::escapeRedirectPath(in), out) << in;
}

TEST(EscapeRedirectQuery, KeepsTheClientsEscapesAndEscapesTheRest) {
    // A question mark may stand inside a query, but "#" would start the fragment and cut the query
    // short.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"week=3&day=1", "week=3&day=1"},
        {"a=%41%2f", "a=%41%2f"},
        {"next=/x?y", "next=/x?y"},
        {"a=\\b#c", "a=%5Cb%23c"},
        {"a=100%", "a=100%25"},
        {"q=<x> \"y\"", "q=%3Cx%3E%20%22y%22"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(http::escapeRedirectQuery(in), out) << in;
}

}  // namespace
