// Ids in paths, the operator's time forms, and paths made safe for the console and logs.

#include <gtest/gtest.h>

#include "id_parse.hpp"
#include "management.hpp"

using namespace api;

TEST(IdParse, Table) {
    // The number must fill the whole text, so blanks, a trailing slash or an exponent are refused.
    // Both ends of the 64-bit range are accepted, and one step beyond either gives no value
    // instead of wrapping round.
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
    for (const auto& c : cases) {
        const ParsedId id = parseId(c.text);
        EXPECT_EQ(id.value, c.value) << c.text;
        if (!c.value) {
            EXPECT_NE(id.failure.find(c.text), std::string::npos) << id.failure;
        }
    }
    // The message tells a well-formed number that doesn't fit from text that is no number.
    EXPECT_NE(parseId("99999999999999999999").failure.find("out of range"), std::string::npos);
    EXPECT_NE(parseId("abc").failure.find("invalid syntax"), std::string::npos);
}

TEST(ConsoleTimes, ClockAndTwelveHourClock) {
    const struct {
        int hour, minute;
        const char* clock;
        const char* clock12;
    } cases[] = {
        {0, 5, "00:05", "12:05AM"},  {0, 30, "00:30", "12:30AM"}, {9, 5, "09:05", "9:05AM"},
        {11, 59, "11:59", "11:59AM"}, {12, 30, "12:30", "12:30PM"}, {14, 5, "14:05", "2:05PM"},
        {23, 0, "23:00", "11:00PM"},
    };
    // Hours 0 and 12 both show as 12 on the twelve-hour clock, and 14 becomes 2PM. Its hour has no
    // leading zero, but minutes keep theirs, as in "9:05AM".
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(clockTime(t), c.clock);
        EXPECT_EQ(clockTime12(t), c.clock12);
    }
}

TEST(ConsoleLines, PiecesJoinedByBlanksAndPathsMadePrintable) {
    // A blank goes between pieces even where they bring their own, so "] " followed by "GET" ends
    // up with two.
    EXPECT_EQ(joinBlanks({"[", "14:05", "] ", "GET", " to ", "/x"}), "[ 14:05 ]  GET  to  /x");
    EXPECT_EQ(printablePath("/api/teacher/1"), "/api/teacher/1");
    // A raw line break could fake a second log line, and the escape byte 0x1B could start a
    // terminal sequence. Letters outside ASCII stay readable.
    EXPECT_EQ(printablePath("/a\nb\r\x1b\x7f/Ж"), "/a%0Ab%0D%1B%7F/Ж");
}
