// Presented bearer tokens and how they compare with the entries of tokens.json.

#include <gtest/gtest.h>

#include "token.hpp"

using namespace api;

namespace {

http::Request withAuthorization(std::optional<std::string> value) {
    http::Request r;
    if (value) r.headers.add("authorization", *value);
    return r;
}

}  // namespace

TEST(Token, PresentedTokenNeedsTheBearerSchemeInAnyCase) {
    const struct {
        std::optional<std::string> header;
        std::optional<std::string> presented;
    } cases[] = {
        {"Bearer abc", "abc"},
        {"bearer abc", "abc"},
        {"BEARER abc", "abc"},
        {"bEaReR abc", "abc"},
        {"Bearer  abc", " abc"},  // one space ends the scheme; the rest is the token and matches nothing
        {"Bearer Bearer abc", "Bearer abc"},
        {"abc", std::nullopt},  // no scheme at all
        {"xBearer abc", std::nullopt},
        {"Basic abc", std::nullopt},
        {"Bearerabc", std::nullopt},
        {"Bearer", std::nullopt},
        {"Bearer ", std::nullopt},  // a scheme with no token
        {"", std::nullopt},
        {std::nullopt, ""},  // no header: the empty token
    };
    for (const auto& c : cases)
        EXPECT_EQ(presentedToken(withAuthorization(c.header)), c.presented) << c.header.value_or("(none)");
}

TEST(Token, PlainAndHashedEntries) {
    // sha256("secret")
    const std::string hashed = "sha256:2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b";
    const struct {
        std::string stored;
        std::string presented;
        bool match;
    } cases[] = {
        {"secret", "secret", true},
        {"secret", "Secret", false},
        {"secret", "secret ", false},
        {"", "", true},
        {hashed, "secret", true},
        {hashed, "secreT", false},
        {hashed, hashed, false},
        // not the hash form (upper-case hex): compared as plain text
        {"sha256:2BB80D537B1DA3E38BD30361AA855686BDE0EACD7162FEF6A25FE97BF527A25B", "secret", false},
        {"sha256:abc", "sha256:abc", true},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenMatches(c.stored, c.presented), c.match) << c.stored;
}
