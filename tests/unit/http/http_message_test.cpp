/*
 * Checks the header list, the case-blind comparison and the status phrases that HTTP messages are
 * built from. The header tests each start from a fresh sample() with one name stored twice in
 * different case, then compare the whole field list, so order and stored spelling count as well as
 * values.
 */
#include <gtest/gtest.h>

#include "http/message.hpp"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Set-Cookie appears twice, in two spellings and with another field between, so that replacing or
// erasing has to find both and leave the rest in order.
http::Headers sample() {
    http::Headers h;
    h.add("Content-Type", "text/plain");
    h.add("Set-Cookie", "a=1");
    h.add("X-Other", "x");
    h.add("set-cookie", "b=2");
    return h;
}

TEST(Headers, GetIsCaseInsensitiveAndReturnsTheFirstValue) {
    const http::Headers h = sample();
    EXPECT_EQ(h.get("SET-COOKIE"), "a=1");
    EXPECT_EQ(h.get("content-type"), "text/plain");
    EXPECT_FALSE(h.get("Content-Length").has_value());
    EXPECT_FALSE(h.has("Content"));  // no prefix matching
}

TEST(Headers, SetReplacesEveryValueInPlace) {
    http::Headers h = sample();
    // The first match keeps its place and its stored spelling, "Set-Cookie" rather than the
    // "Set-cookie" passed here; the later match is removed.
    h.set("Set-cookie", "c=3");
    EXPECT_EQ(h.fields, (Fields{{"Content-Type", "text/plain"}, {"Set-Cookie", "c=3"}, {"X-Other", "x"}}));

    // A name not yet present is appended at the end.
    h.set("Location", "/x");
    EXPECT_EQ(h.fields.back(), (std::pair<std::string, std::string>{"Location", "/x"}));
}

TEST(Headers, EraseRemovesEveryValueAndKeepsTheOrderOfTheRest) {
    http::Headers h = sample();
    h.erase("SET-COOKIE");
    EXPECT_EQ(h.fields, (Fields{{"Content-Type", "text/plain"}, {"X-Other", "x"}}));
    // Erasing an absent name changes nothing.
    h.erase("Absent");
    EXPECT_EQ(h.fields.size(), 2u);
}

TEST(EqualsIgnoreCase, ComparesAsciiLettersOnly) {
    EXPECT_TRUE(http::equalsIgnoreCase("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(http::equalsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(http::equalsIgnoreCase("a-b", "a_b"));
    EXPECT_FALSE(http::equalsIgnoreCase("\xC3\xA9", "\xC3\x89"));  // é vs É: bytes differ
    EXPECT_TRUE(http::equalsIgnoreCase("", ""));
}

TEST(StatusText, GivesTheStandardReasonPhrases) {
    // The exact wording is pinned, and a code without a phrase, such as 599 or 0, gives an empty
    // text rather than an error.
    const std::pair<int, std::string_view> cases[] = {
        {200, "OK"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {412, "Precondition Failed"},
        {413, "Request Entity Too Large"},
        {416, "Requested Range Not Satisfiable"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {599, ""},
        {0, ""},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(http::statusText(status), text) << status;
}

}  // namespace
