// Ids in paths: what parses, and the failure text that names the refused id.

#include <gtest/gtest.h>

#include "api/id_parse.hpp"

using namespace api;

TEST(IdParse, Table) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"5", 5},
        {"+5", 5},
        {"005", 5},
        {"-1", -1},
        {"0", 0},
        {"-0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"5/", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"x", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"++5", std::nullopt},
        {"٣", std::nullopt},  // digits outside ASCII
    };
    // Both ends of int64_t parse and one step past either is refused, so an overflowing id neither
    // wraps nor sticks at the limit.
    for (const auto& c : cases) {
        const ParsedId id = parseId(c.text);
        EXPECT_EQ(id.value, c.value) << c.text;
        if (!c.value) {
            EXPECT_NE(id.failure.find(c.text), std::string::npos) << id.failure;
        }
    }
    // Too many digits and no digits at all are told apart in the failure text.
    EXPECT_NE(parseId("99999999999999999999").failure.find("out of range"), std::string::npos);
    EXPECT_NE(parseId("abc").failure.find("invalid syntax"), std::string::npos);
}
