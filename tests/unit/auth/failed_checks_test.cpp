// The table of failed token checks per client host, on a clock the test moves: the limit within a
// minute, Retry-After, the minute's end, the summary of what was refused, and the bound on hosts.

#include <gtest/gtest.h>

#include <string>

#include "auth/failed_checks.hpp"

using namespace auth;
using namespace std::chrono_literals;

namespace {

const FailedChecks::Clock::time_point T0 = FailedChecks::Clock::time_point() + 1h;

}  // namespace

TEST(FailedChecks, TheEleventhFailureWithinAMinuteIsLimitedUntilTheMinuteEnds) {
    FailedChecks checks(10);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(checks.limited("1.2.3.4", T0 + 1s * i));
        const auto verdict = checks.fail("1.2.3.4", T0 + 1s * i);
        EXPECT_FALSE(verdict.limited) << i;
    }
    // The first failure at T0+1s opened the minute; it ends at T0+61s.
    EXPECT_TRUE(checks.limited("1.2.3.4", T0 + 20s));
    const auto eleventh = checks.fail("1.2.3.4", T0 + 20s);
    EXPECT_TRUE(eleventh.limited);
    EXPECT_EQ(eleventh.retryAfter, 41s);
    EXPECT_EQ(checks.fail("1.2.3.4", T0 + 60500ms).retryAfter, 1s);  // never 0: rounded up
    // Another host is not touched, the same host a minute later starts afresh.
    EXPECT_FALSE(checks.limited("5.6.7.8", T0 + 20s));
    EXPECT_FALSE(checks.fail("5.6.7.8", T0 + 20s).limited);
    EXPECT_FALSE(checks.limited("1.2.3.4", T0 + 61s));
    EXPECT_FALSE(checks.fail("1.2.3.4", T0 + 61s).limited);
}

// What was refused beyond the limit is told once per minute and host: when that host's minute is
// over (at its next failure, or at the sweep of any later failure), never per try.
TEST(FailedChecks, AMinuteBeyondTheLimitEndsInOneSummary) {
    FailedChecks checks(3);
    std::size_t told = 0;
    for (int i = 0; i < 1000; ++i) told += checks.fail("10.0.0.1", T0 + 10ms * i).ended.size();
    for (int i = 0; i < 2; ++i) told += checks.fail("10.0.0.2", T0 + 10ms * i).ended.size();
    EXPECT_EQ(told, 0u);
    const auto later = checks.fail("10.0.0.3", T0 + 2min);
    ASSERT_EQ(later.ended.size(), 1u);  // 10.0.0.2 stayed within its limit: nothing to tell
    EXPECT_EQ(later.ended[0].host, "10.0.0.1");
    EXPECT_EQ(later.ended[0].refused, 997u);
    EXPECT_TRUE(checks.fail("10.0.0.3", T0 + 2min + 1s).ended.empty());
    // Without any failure after it, the minute is told when the table is next looked at.
    FailedChecks quiet(1);
    quiet.fail("q", T0);
    quiet.fail("q", T0 + 1s);
    EXPECT_TRUE(quiet.ended(T0 + 30s).empty());
    ASSERT_EQ(quiet.ended(T0 + 61s).size(), 1u);
    EXPECT_TRUE(quiet.ended(T0 + 70s).empty());
    // The host's own next failure closes its minute too.
    FailedChecks own(1);
    own.fail("h", T0);
    own.fail("h", T0 + 100ms);
    const auto next = own.fail("h", T0 + 61s);
    ASSERT_EQ(next.ended.size(), 1u);
    EXPECT_EQ(next.ended[0].refused, 1u);
}

// A flood of addresses keeps the table at its bound: the host whose minute began first gives way
// (and its refusals are told), the others keep their counts.
TEST(FailedChecks, AFloodOfHostsKeepsTheTableBounded) {
    FailedChecks checks(2, 4);
    for (int i = 0; i < 3; ++i) checks.fail("first", T0);
    std::size_t told = 0;
    for (int i = 0; i < 10000; ++i) told += checks.fail("flood-" + std::to_string(i), T0 + 1ms * (i + 1)).ended.size();
    EXPECT_EQ(told, 1u);  // "first", evicted with its one refusal
    EXPECT_FALSE(checks.limited("first", T0 + 20s));
    checks.fail("flood-9999", T0 + 20s);
    EXPECT_TRUE(checks.limited("flood-9999", T0 + 20s));
}

TEST(FailedChecks, TheHostOfAnAddress) {
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.1:5678", "127.0.0.1"}, {"[::1]:5678", "::1"},   {"[2001:db8::7]:80", "2001:db8::7"},
        {"10.1.2.3", "10.1.2.3"},         {"2001:db8::7", "2001:db8::7"}, {"", ""},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(hostOf(address), host) << address;
}

// One network's /64 is one host for the limit, whichever of its addresses it guesses from; an IPv4
// client is its address however the socket shows it.
TEST(FailedChecks, TheKeyOfAHost) {
    const std::pair<std::string, std::string> cases[] = {
        {"203.0.113.5", "203.0.113.5"},
        {"::ffff:203.0.113.5", "203.0.113.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::7", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::7", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"fe80::1", "fe80::/64"},
        {"not an address", "not an address"},
        {"", ""},
    };
    for (const auto& [host, key] : cases) EXPECT_EQ(hostKey(host), key) << host;

    // Rotating through a /64 runs into the one limit; the next /64 has its own.
    FailedChecks checks(3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(checks.fail(hostKey("2001:db8:1:2::" + std::to_string(i)), T0).limited) << i;
    EXPECT_TRUE(checks.fail(hostKey("2001:db8:1:2:ffff::9"), T0).limited);
    EXPECT_TRUE(checks.limited(hostKey("2001:db8:1:2::4"), T0));
    EXPECT_FALSE(checks.limited(hostKey("2001:db8:1:3::1"), T0));
}
