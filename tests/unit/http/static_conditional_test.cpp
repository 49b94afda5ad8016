/*
 * Checks how HTTP dates are read and written and how conditional request headers are answered from
 * a file's modification time. The precondition and If-Range tables share one modification time, a
 * quarter of a second past a whole second, and three header dates set around that second. Their
 * answers depend on the code under test comparing whole seconds, as an HTTP date carries no
 * fraction.
 */
#include <gtest/gtest.h>

#include "http/conditional.hpp"
#include "http/http_date.hpp"

namespace {

using Clock = std::chrono::system_clock;
using http::Precondition;

// Sun, 06 Nov 1994 08:49:37 GMT, plus a fraction the file system may add.
const Clock::time_point stamp = Clock::from_time_t(784111777);
// Equals 784111777.25 s. If the fraction counted, the file would look newer than its own date:
// If-Modified-Since with atStamp would give proceed instead of notModified, and
// If-Unmodified-Since with atStamp would fail.
const Clock::time_point modified = stamp + std::chrono::milliseconds(250);

const std::string atStamp = "Sun, 06 Nov 1994 08:49:37 GMT";
// One second below the stamp, the smallest step an HTTP date can express, so an off-by-one in the
// comparison shows.
const std::string before = "Sun, 06 Nov 1994 08:49:36 GMT";
const std::string after = "Sun, 06 Nov 1994 08:49:38 GMT";

http::Headers headers(std::vector<std::pair<std::string, std::string>> fields) { return http::Headers{std::move(fields)}; }

// The accepted rows are three spellings of one instant, with the year 94 read as 1994. Five of the
// rejected rows differ from the first by a single trait: the zone name, a one-digit day, trailing
// text, an unknown month or hour 25.
TEST(HttpDate, ReadsTheThreeFormsAndRejectsTheRest) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true},
        {"Sun Nov  6 08:49:37 1994", true},
        {"Sun, 06 Nov 1994 08:49:37 UTC", false},
        {"Sun, 6 Nov 1994 08:49:37 GMT", false},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", false},
        {"Sun, 06 Foo 1994 08:49:37 GMT", false},
        {"Sun, 06 Nov 1994 25:49:37 GMT", false},
        {"1994-11-06T08:49:37Z", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto parsed = http::parseHttpDate(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        // Needs both: parsed guards the dereference, and a text accepted by mistake has already
        // been reported above.
        if (parsed && c.valid) {
            EXPECT_EQ(*parsed, stamp) << c.text;
        }
    }
    // Formatting drops the 250 ms, so the text names the second the file was changed in.
    EXPECT_EQ(http::formatHttpDate(modified), atStamp);
    EXPECT_EQ(http::parseHttpDate(http::formatHttpDate(Clock::from_time_t(1700000000))), Clock::from_time_t(1700000000));
}

// If-Match is weighed first and, when present, silences If-Unmodified-Since; If-None-Match does
// the same to If-Modified-Since. The resource has no entity tag, so a tag in If-Match fails and
// one in If-None-Match holds, while * matches. A matching If-None-Match gives notModified for GET
// but preconditionFailed for POST. A date that can't be read is treated as if its header were
// absent.
TEST(Preconditions, EvaluatedInTheStandardOrder) {
    const struct {
        const char* name;
        const char* method;
        std::vector<std::pair<std::string, std::string>> fields;
        Precondition expected;
    } cases[] = {
        {"no conditions", "GET", {}, Precondition::proceed},
        {"modified since an earlier date", "GET", {{"If-Modified-Since", before}}, Precondition::proceed},
        {"not modified since its own date", "GET", {{"If-Modified-Since", atStamp}}, Precondition::notModified},
        {"not modified since a later date", "HEAD", {{"If-Modified-Since", after}}, Precondition::notModified},
        {"If-Modified-Since only for GET and HEAD", "POST", {{"If-Modified-Since", after}}, Precondition::proceed},
        {"unreadable If-Modified-Since is ignored", "GET", {{"If-Modified-Since", "yesterday"}}, Precondition::proceed},
        {"unmodified since a later date", "GET", {{"If-Unmodified-Since", after}}, Precondition::proceed},
        {"unmodified since its own date", "GET", {{"If-Unmodified-Since", atStamp}}, Precondition::proceed},
        {"modified after If-Unmodified-Since", "GET", {{"If-Unmodified-Since", before}},
         Precondition::preconditionFailed},
        {"If-Unmodified-Since for any method", "PUT", {{"If-Unmodified-Since", before}},
         Precondition::preconditionFailed},
        {"unreadable If-Unmodified-Since is ignored", "GET", {{"If-Unmodified-Since", "soon"}}, Precondition::proceed},
        {"412 wins over 304", "GET", {{"If-Modified-Since", after}, {"If-Unmodified-Since", before}},
         Precondition::preconditionFailed},
        {"If-Match * holds", "GET", {{"If-Match", "*"}}, Precondition::proceed},
        {"If-Match with a tag fails: there is none", "GET", {{"If-Match", "\"abc\""}},
         Precondition::preconditionFailed},
        {"If-Match makes If-Unmodified-Since irrelevant", "GET",
         {{"If-Match", "*"}, {"If-Unmodified-Since", before}}, Precondition::proceed},
        {"If-None-Match * on GET", "GET", {{"If-None-Match", "*"}}, Precondition::notModified},
        {"If-None-Match * on POST", "POST", {{"If-None-Match", "*"}}, Precondition::preconditionFailed},
        {"If-None-Match with a tag holds", "GET", {{"If-None-Match", "\"abc\""}}, Precondition::proceed},
        {"If-None-Match makes If-Modified-Since irrelevant", "GET",
         {{"If-None-Match", "\"abc\""}, {"If-Modified-Since", after}}, Precondition::proceed},
        {"header names in any case", "GET", {{"if-modified-since", atStamp}}, Precondition::notModified},
        // Dates beyond the clock's range (about 1678 to 2262) once overflowed it.
        {"modified since the year 1013", "GET", {{"If-Modified-Since", "Mon, 28 Dec 1013 12:00:00 GMT"}},
         Precondition::proceed},
        {"not modified since the year 9999", "GET", {{"If-Modified-Since", "Fri, 31 Dec 9999 23:59:59 GMT"}},
         Precondition::notModified},
        {"modified after the year 1013", "GET", {{"If-Unmodified-Since", "Mon, 28 Dec 1013 12:00:00 GMT"}},
         Precondition::preconditionFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::evaluatePreconditions(c.method, headers(c.fields), modified), c.expected) << c.name;
}

// Equality decides here, not order: a date one second after the file's fails just like an earlier
// one. Unreadable text fails too, where an unreadable If-Modified-Since would be ignored.
TEST(Preconditions, IfRangeMatchesOnlyTheExactDate) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        // True without any If-Range, as nothing then ties the range to a version of the file.
        bool valid;
    } cases[] = {
        {"no If-Range", {}, true},
        {"same date", {{"If-Range", atStamp}}, true},
        {"earlier date", {{"If-Range", before}}, false},
        {"later date", {{"If-Range", after}}, false},
        {"an entity tag", {{"If-Range", "\"abc\""}}, false},
        {"garbage", {{"If-Range", "whenever"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(http::rangeStillValid(headers(c.fields), modified), c.valid) << c.name;
}

}  // namespace
