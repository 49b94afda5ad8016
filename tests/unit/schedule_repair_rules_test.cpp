// The hard rules over random colleges: on planted colleges (a complete week exists), the day-by-day
// placement followed by the repair search gives a week that the independent check (bench/
// week_check.hpp, written from the rules, not from the placement) finds nothing wrong with, and
// the repair's own count of what it placed is what the week holds.

#include <gtest/gtest.h>

#include "planted_college.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "schedule/repair/search.hpp"
#include "week_check.hpp"
#include "week_count.hpp"

namespace {

TEST(RepairRules, HardRulesOverRandomColleges) {
    struct Case {
        int groups;
        std::uint64_t seed;
        double tightness;
    };
    for (const Case c : {Case{12, 1, 0.0}, Case{20, 2, 1.0}, Case{40, 3, 0.5}, Case{40, 4, 1.0}, Case{60, 5, 0.3}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, seed " << c.seed << ", tightness " << c.tightness);
        const planted::College college = planted::plantedCollege(c.groups, c.seed, c.tightness);
        schedule::WeekList week;
        {
            const schedule::random::ThreadSeed fixed(c.seed);
            schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
            for (int d = 0; d < 7; ++d) week.push_back(g.Generate());
        }
        const std::size_t plain = planted::lessonsHeld(week);

        schedule::RepairOptions options;
        options.seed = c.seed;
        options.budget = std::chrono::milliseconds(10000);  // the sanitizers slow the search several times
        const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);

        const auto found = planted::checkWeek(college.groups, college.teachers, week);
        std::string text;
        for (const auto& v : found) text += std::string(planted::ruleName(v.rule)) + ": " + v.text + "\n";
        EXPECT_TRUE(found.empty()) << text;
        EXPECT_EQ(result.placed, planted::lessonsHeld(week));
        // The repair starts from the plain week's lessons that keep the rules where they stand; the
        // plain placement may break some (four lessons on a day), so it keeps at most what it held.
        EXPECT_LE(result.placedBefore, plain);
        EXPECT_EQ(result.asked, planted::lessonsAsked(college.groups));
        EXPECT_GE(result.placed, result.placedBefore);
    }
}

}  // namespace
