/*
 * Converts between clock times and HTTP dates, always in UTC. Parsing tries three layouts in turn,
 * each walking a Reader over the text from the start; the first that consumes all of it wins, and
 * its fields are range-checked and clamped before becoming a time point. Formatting writes only
 * the first of those layouts.
 */
#include "http/http_date.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace http {

namespace {

// Positions matter in these tables: formatting indexes them with tm_wday and tm_mon, and parsing
// stores a month's position as tm_mon. The entries are string literals, so data() is
// null-terminated as snprintf needs.
constexpr std::array<std::string_view, 7> shortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> longDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads the date from left to right; any mismatch sets `ok` to false for good.
struct Reader {
    // What is still unread. After a mismatch the methods consume nothing more and return 0 for
    // values, so callers can run a whole layout and check finished() once.
    std::string_view rest;
    bool ok = true;

    void literal(std::string_view text) {
        if (ok && rest.starts_with(text))
            rest.remove_prefix(text.size());
        else
            ok = false;
    }
    // Exactly `count` digits, with no sign or padding: "07" gives 7, while "7:" fails on its
    // second character.
    int digits(std::size_t count) {
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!ok || rest.empty() || rest.front() < '0' || rest.front() > '9') {
                ok = false;
                return 0;
            }
            value = value * 10 + (rest.front() - '0');
            rest.remove_prefix(1);
        }
        return value;
    }
    template <std::size_t N>
    int name(const std::array<std::string_view, N>& names) {
        // No name in a table is the beginning of another, so the first match is the only one.
        // Matching is case-sensitive.
        for (std::size_t i = 0; i < N && ok; ++i)
            if (rest.starts_with(names[i])) {
                rest.remove_prefix(names[i].size());
                return static_cast<int>(i);
            }
        ok = false;
        return 0;
    }
    void clock(std::tm& tm) {
        tm.tm_hour = digits(2);
        literal(":");
        tm.tm_min = digits(2);
        literal(":");
        tm.tm_sec = digits(2);
    }
    bool finished() const { return ok && rest.empty(); }
};

std::optional<std::tm> readImfFixdate(std::string_view text) {
    Reader r{text};
    std::tm tm{};
    r.name(shortDays);
    r.literal(", ");
    tm.tm_mday = r.digits(2);
    r.literal(" ");
    tm.tm_mon = r.name(months);
    r.literal(" ");
    // tm_year counts from 1900, so "1994" is stored as 94. After a failed read the value is
    // meaningless, but finished() then rejects the whole date.
    tm.tm_year = r.digits(4) - 1900;
    r.literal(" ");
    r.clock(tm);
    r.literal(" GMT");
    if (!r.finished()) return std::nullopt;
    return tm;
}

std::optional<std::tm> readRfc850(std::string_view text) {
    Reader r{text};
    std::tm tm{};
    r.name(longDays);
    r.literal(", ");
    tm.tm_mday = r.digits(2);
    r.literal("-");
    tm.tm_mon = r.name(months);
    r.literal("-");
    // 69 becomes 169, which is 2069, while 70 stays 70, which is 1970.
    const int year = r.digits(2);
    // Two-digit years: the nearer century, as RFC 7231 asks of recipients (within 50 years).
    tm.tm_year = year < 70 ? year + 100 : year;
    r.literal(" ");
    r.clock(tm);
    r.literal(" GMT");
    if (!r.finished()) return std::nullopt;
    return tm;
}

std::optional<std::tm> readAsctime(std::string_view text) {
    Reader r{text};
    std::tm tm{};
    r.name(shortDays);
    r.literal(" ");
    tm.tm_mon = r.name(months);
    r.literal(" ");
    // One-digit days are padded with a space: in "Nov  6" the second space is taken here and one
    // digit follows, while "Nov 16" goes to the two-digit branch.
    if (r.ok && r.rest.starts_with(" ")) {
        r.literal(" ");
        tm.tm_mday = r.digits(1);
    } else {
        tm.tm_mday = r.digits(2);
    }
    r.literal(" ");
    r.clock(tm);
    r.literal(" ");
    tm.tm_year = r.digits(4) - 1900;
    if (!r.finished()) return std::nullopt;
    return tm;
}

bool plausible(const std::tm& tm) {
    // Hours, minutes and seconds come from unsigned digits and need no lower bound, and name()
    // already keeps the month within 0 to 11. Second 60 allows for a leap second.
    return tm.tm_mday >= 1 && tm.tm_mday <= 31 && tm.tm_hour <= 23 && tm.tm_min <= 59 && tm.tm_sec <= 60;
}

}  // namespace

std::string formatHttpDate(std::chrono::system_clock::time_point when) {
    // Names are spelled out here: strftime's %a and %b follow the locale, HTTP does not.
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // A date with a four-digit year takes 29 characters and the terminator.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", shortDays[tm.tm_wday].data(), tm.tm_mday,
                  months[tm.tm_mon].data(), tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text) {
    // The layouts exclude each other early: for "Sunday, 06-Nov-94" the first reader accepts "Sun"
    // and then fails on "day" where it needs a comma.
    auto tm = readImfFixdate(text);
    if (!tm) tm = readRfc850(text);
    if (!tm) tm = readAsctime(text);
    if (!tm || !plausible(*tm)) return std::nullopt;
    // The clock counts nanoseconds, about 292 years either side of 1970; a date beyond that
    // ("01 Jan 1013") would overflow it. Clamped to the clock's range it still compares as it
    // must with any file's modification time.
    using std::chrono::seconds;
    using Clock = std::chrono::system_clock;
    // With a 64-bit nanosecond clock the maximum is 9223372036 whole seconds; one less leaves room
    // at both ends for the conversion back.
    constexpr auto limit = std::chrono::duration_cast<seconds>(Clock::duration::max()).count() - 1;
    // timegm reads the fields as UTC whatever the local zone, and carries second 60 into the next
    // minute.
    const auto t = static_cast<long long>(timegm(&*tm));
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(seconds(std::clamp<long long>(t, -limit, limit))));
}

}  // namespace http
