// tokens.json as it decodes, presented bearer tokens, and how they compare with its entries.

#include <gtest/gtest.h>

#include "auth/token.hpp"
#include "auth/tokens_file.hpp"

using namespace auth;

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
    const std::string upper = "sha256:2BB80D537B1DA3E38BD30361AA855686BDE0EACD7162FEF6A25FE97BF527A25B";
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
        // hex digits in any letter case, and the prefix too, are the same hash
        {upper, "secret", true},
        {"SHA256:" + hashed.substr(7), "secret", true},
        {"Sha256:" + upper.substr(7), "secret", true},
        {upper, upper, false},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenMatches(c.stored, c.presented), c.match) << c.stored;
}

// An entry that says it is a hash and is none opens nothing: not to the secret it was meant for,
// not to its own text, not to the empty token.
TEST(Token, MalformedHashesMatchNothing) {
    const std::string digits = "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b";
    const std::string malformed[] = {
        "sha256:" + digits.substr(1),                // 63 digits
        "sha256:" + digits + "0",                    // 65
        "sha256:" + digits.substr(1) + "g",          // not hex
        "sha256:" + digits + "  -",                  // what sha256sum prints after the digits
        " sha256:" + digits,                         // not the prefix: a plain token, below
        "sha256:",
        "sha256:abc",
        "SHA256:ECFF",
    };
    for (const auto& stored : malformed) {
        SCOPED_TRACE(stored);
        const bool plain = stored.front() == ' ';
        EXPECT_EQ(isMalformedHash(stored), !plain);
        EXPECT_FALSE(tokenMatches(stored, "secret"));
        EXPECT_EQ(tokenMatches(stored, stored), plain);
        EXPECT_FALSE(tokenMatches(stored, ""));
        EXPECT_FALSE(anyEntryMatches({{"clerk", stored}}, stored, false) && !plain);
    }
    EXPECT_FALSE(isMalformedHash("sha256:" + digits));
    EXPECT_FALSE(isMalformedHash("secret"));
    EXPECT_FALSE(isMalformedHash(""));
}

TEST(TokensFile, TokenLists) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t count;
    } cases[] = {
        {R"([{"Name":"a","Token":"t1"},{"name":"b","TOKEN":"t2","x":1}])", true, 2},
        {R"([{"Name":"a"},null])", true, 2},
        {"null", true, 0},
        {"[]", true, 0},
        {R"([{"Token":5}])", false, 0},
        {R"({"Token":"t"})", false, 0},
        {R"([["t"]])", false, 0},
        {R"(["t"])", false, 0},
        {R"([{"Token":"t"})", false, 0},
        {"", false, 0},
        {" [] \n", true, 0},
        // a list is a whole file: anything after it means the file was cut or pasted together
        {R"([{"Token":"t"}] junk)", false, 0},
        {R"([{"Token":"t"}][])", false, 0},
        {"null null", false, 0},
    };
    for (const auto& c : cases) {
        std::vector<token> tokens;
        std::string error;
        EXPECT_EQ(decodeTokens(c.text, tokens, error), c.ok) << c.text << " " << error;
        if (c.ok) {
            EXPECT_EQ(tokens.size(), c.count) << c.text;
        }
    }
    std::vector<token> tokens;
    std::string error;
    ASSERT_TRUE(decodeTokens(R"([{"Name":"a","Token":"t1"},{"name":"b","TOKEN":"t2"}])", tokens, error));
    EXPECT_EQ(tokens[1].Name, "b");
    EXPECT_EQ(tokens[1].Token, "t2");
}
