// The process-wide random source: repeatable once seeded, and uniform.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "schedule/generator.hpp"
#include "schedule/random.hpp"

using namespace schedule;

namespace {

// Every call reseeds the shared source first, so two calls with one seed start from the same
// state; the source is left wherever the last draw put it.
std::vector<std::uint64_t> draws(std::uint64_t seed, std::uint64_t bound, int n) {
    random::seed(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random::below(bound));
    return out;
}

}  // namespace

TEST(Random, SeedMakesRunsRepeatable) {
    EXPECT_EQ(draws(42, 1000, 100), draws(42, 1000, 100));
    EXPECT_NE(draws(42, 1000, 100), draws(43, 1000, 100));
}

TEST(Random, DrawsStayBelowTheBound) {
    random::seed(1);
    const std::uint64_t bounds[] = {1, 2, 3, 7, 1000, (std::uint64_t{1} << 63) + 1, UINT64_MAX};
    for (const std::uint64_t bound : bounds)
        for (int i = 0; i < 1000; ++i) ASSERT_LT(random::below(bound), bound) << bound;
    // No value lies below a bound of zero, so this case stands outside the loop and is pinned to
    // 0.
    EXPECT_EQ(random::below(0), 0u);
}

TEST(Random, DrawsAreUniform) {
    // Just above 2^63 half of the raw draws would fall on the lower half of the range if they were
    // merely reduced modulo the bound.
    struct Case {
        std::uint64_t bound;
        std::uint64_t buckets;
    };
    // 3·2^62 splits into three buckets of 2^62. The 2^64 raw values reduced modulo it would reach
    // the first bucket twice, giving about 30000, 15000 and 15000 instead of 20000 each.
    for (const Case c : {Case{6, 6}, Case{2, 2}, Case{(std::uint64_t{1} << 63) + (std::uint64_t{1} << 62), 3}}) {
        random::seed(7);
        const int n = 60000;
        std::vector<int> counts(c.buckets);
        // The bucket width is rounded up when the division leaves a remainder, so the index stays
        // below `buckets`; a narrower width could index past the end of `counts`.
        for (int i = 0; i < n; ++i) ++counts[random::below(c.bound) / (c.bound / c.buckets + (c.bound % c.buckets != 0))];
        for (const int count : counts) {
            const double expected = double(n) / double(c.buckets);
            EXPECT_NEAR(count, expected, expected * 0.05) << c.bound;
        }
    }
}

TEST(Random, ShuffleGivesEveryOrderEquallyOften) {
    random::seed(3);
    std::map<std::vector<int>, int> seen;
    const int n = 240000;
    for (int i = 0; i < n; ++i) {
        std::vector<int> list{0, 1, 2, 3};
        shuffle(list);
        ++seen[list];
    }
    // An order that was never drawn has no entry in the map, so the loop below could not notice
    // it; this count does.
    ASSERT_EQ(seen.size(), 24u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, n / 24, n / 24 * 0.05);
}

TEST(Random, ShuffleOfShortLists) {
    std::vector<int> none;
    shuffle(none);
    EXPECT_TRUE(none.empty());
    std::vector<int> one{5};
    shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(Random, SubgroupOrderTakesBothValues) {
    random::seed(5);
    int ones = 0;
    for (int i = 0; i < 10000; ++i) {
        const Audience v = Generator::RandSubgroup();
        ASSERT_TRUE(v == Audience::SubgroupA || v == Audience::SubgroupB);
        ones += v == Audience::SubgroupB;
    }
    // The standard deviation of 10000 fair draws is 50, so 250 allows five of them.
    EXPECT_NEAR(ones, 5000, 250);
}

// A generation seeded on its thread draws the same numbers whatever other threads draw from the
// shared source meanwhile, and leaves the shared source where it was.
TEST(Random, AThreadsOwnSeedIsUndisturbedAndDisturbsNothing) {
    const auto drawsWith = [](std::uint64_t value) {
        // The seed holds until the lambda returns, so each call starts afresh and nothing of it
        // outlasts the call.
        const random::ThreadSeed seeded(value);
        std::vector<std::uint64_t> draws;
        for (int i = 0; i < 2000; ++i) draws.push_back(random::below(1000));
        return draws;
    };
    const std::vector<std::uint64_t> alone = drawsWith(42);

    random::seed(7);
    const std::uint64_t sharedFirst = random::below(1u << 30);
    random::seed(7);
    std::atomic<bool> stop = false;
    std::thread other([&] {
        while (!stop) random::freshSeed();
    });
    const std::vector<std::uint64_t> disturbed = drawsWith(42);
    // The flag must be set before the join, or the other thread would loop on and the join never
    // return.
    stop = true;
    other.join();
    EXPECT_EQ(disturbed, alone);
    EXPECT_NE(drawsWith(43), alone);

    random::seed(7);
    { const random::ThreadSeed seeded(42); random::below(10); }
    // After seed 7 the first shared draw is `sharedFirst`; a draw taken from the shared source
    // inside the block would have moved it on.
    EXPECT_EQ(random::below(1u << 30), sharedFirst) << "the shared source was not drawn from";
    EXPECT_LT(random::freshSeed(), 1'000'000'000u);
}
