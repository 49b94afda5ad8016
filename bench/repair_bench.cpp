// The day-by-day placement of a week and the placement followed by the repair search, on a planted
// 40-group college (planted_college.hpp: a complete week exists). Counters: `asked` lessons and
// `placed` after the iteration, counted alike (week_count.hpp). And the repair search from an
// empty week on planted colleges with rules of their own (ruled_college.hpp), the college's
// options filled: `asked`, `placed` and `broken` as the independent check (college_check.hpp)
// counts them in the last iteration's week.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "college_check.hpp"
#include "planted_college.hpp"
#include "ruled_college.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "week_count.hpp"
#if TIMETABLE_HAVE_REPAIR
#include "schedule/repair/search.hpp"
#endif

namespace {

constexpr double Tightness = 0.5;

schedule::WeekList plainWeek(const planted::College& college, std::uint64_t seed) {
    const schedule::random::ThreadSeed fixed(seed);
    schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
    schedule::WeekList week;
    for (int d = 0; d < 7; ++d) week.push_back(g.Generate());
    return week;
}

void BM_PlainWeek(benchmark::State& state) {
    const planted::College college = planted::plantedCollege(static_cast<int>(state.range(0)), 1, Tightness);
    std::size_t placed = 0;
    for (auto _ : state) {
        schedule::WeekList week = plainWeek(college, 1);
        placed = planted::lessonsHeld(week);
        benchmark::DoNotOptimize(week);
    }
    state.counters["asked"] = static_cast<double>(planted::lessonsAsked(college.groups));
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_PlainWeek)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

#if TIMETABLE_HAVE_REPAIR
void BM_PlainAndRepair(benchmark::State& state) {
    const planted::College college = planted::plantedCollege(static_cast<int>(state.range(0)), 1, Tightness);
    std::size_t placed = 0;
    for (auto _ : state) {
        schedule::WeekList week = plainWeek(college, 1);
        schedule::RepairOptions options;
        options.seed = 1;
        const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
        placed = result.placed;
        benchmark::DoNotOptimize(week);
    }
    state.counters["asked"] = static_cast<double>(planted::lessonsAsked(college.groups));
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_PlainAndRepair)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollegeRules(benchmark::State& state) {
    const planted::RuledCollege college = planted::ruledCollege(static_cast<int>(state.range(0)), 1, Tightness);
    schedule::RepairOptions options;
    options.seed = 1;
    options.budget = std::chrono::milliseconds(20000);
    options.collegeRules = college.rules;
    options.divisions = college.divisions;
    options.partLessons = college.partLessons;
    std::vector<schedule::rules::PlacedLesson> lessons;
    for (auto _ : state) {
        schedule::WeekList week = planted::emptyWeek(college.groups);
        schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
        lessons = std::move(result.lessons);
        benchmark::DoNotOptimize(week);
    }
    const planted::CollegeCheck check = planted::checkCollegeWeek(college, lessons);
    state.counters["asked"] = static_cast<double>(check.asked);
    state.counters["placed"] = static_cast<double>(check.held);
    state.counters["broken"] = static_cast<double>(check.broken.size());
}
BENCHMARK(BM_CollegeRules)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
