// Cost of generating a week (days 1 to 6, then Sunday) as the generation endpoint does, by
// college size, and of a whole request: reading both input files, generating, encoding the reply.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "college.hpp"
#include "schedule/formats/files.hpp"
#include "schedule/formats/json_form.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"

namespace {

using benchmark::Counter;

// Each call of Generate() yields the next day, so g is used up by one week; a caller that needs
// the same start again has to pass a fresh copy.
schedule::WeekList generateWeek(schedule::Generator& g) {
    schedule::WeekList week;
    week.reserve(7);
    for (int day = 0; day < 7; ++day) week.push_back(g.Generate());
    return week;
}

// Counts filled halves, not lessons: a row with both halves filled adds 2, a row with one adds 1.
std::size_t lessonsOf(const schedule::WeekList& week) {
    std::size_t n = 0;
    for (const auto& day : week)
        for (const auto& table : day)
            for (const auto& row : table.Table) n += !row.Subject[0].empty() + !row.Subject[1].empty();
    return n;
}

// Time per group: the rate counter inverted.
void perGroup(benchmark::State& state, int groups) {
    state.counters["groups"] = groups;
    // The rate is groups times iterations over the elapsed time; inverted it becomes time per
    // group. With 1000 groups and 2 s an iteration it shows 2 ms.
    state.counters["per_group"] = Counter(groups, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_GenerateWeek(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const bench::College college = bench::makeCollege(groups);
    // Built once outside the loop, so its cost is not measured; each iteration works on a copy.
    const schedule::Generator start = schedule::NewGenerator(college.groups, college.teachers);
    // Seeded once per run and not per iteration, so the iterations do not all restart from the
    // same seed.
    schedule::random::seed(1);
    std::size_t lessons = 0;
    for (auto _ : state) {
        // The copy of the generator is made while the clock stands still.
        state.PauseTiming();
        {
            schedule::Generator g = start;
            state.ResumeTiming();
            schedule::WeekList week = generateWeek(g);
            benchmark::DoNotOptimize(week);
            // Stops the clock before the count and before the block's end destroys week and g. It
            // has to run again by the end of the iteration, hence the resume after the block.
            state.PauseTiming();
            lessons = lessonsOf(week);
        }  // freeing the week and the copy is not timed
        state.ResumeTiming();
    }
    perGroup(state, groups);
    // The count of the last iteration only.
    state.counters["half_lessons"] = static_cast<double>(lessons);
}
// The arguments are group counts. Real time makes the per-group rate use wall time instead of CPU
// time.
BENCHMARK(BM_GenerateWeek)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Owns a temporary directory with a generated college's two input files and deletes it on
// destruction, so it has to live as long as the benchmark loop that reads them.
class InputFiles {
public:
    explicit InputFiles(int groups) {
        std::string pattern = (std::filesystem::temp_directory_path() / "generator_bench_XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, which is why pattern
        // is a modifiable string.
        dir_ = ::mkdtemp(pattern.data());
        const bench::College college = bench::makeCollege(groups);
        schedule::writeFile(groupsPath(), bench::groupsFile(college));
        schedule::writeFile(teachersPath(), bench::teachersFile(college));
    }
    ~InputFiles() { std::filesystem::remove_all(dir_); }
    std::string groupsPath() const { return (dir_ / "groups.json").string(); }
    std::string teachersPath() const { return (dir_ / "teachers.json").string(); }
    std::size_t bytes() const {
        return std::filesystem::file_size(groupsPath()) + std::filesystem::file_size(teachersPath());
    }

private:
    std::filesystem::path dir_;
};

// The generation endpoint's whole work for one request.
void BM_RequestWeek(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const InputFiles files(groups);
    schedule::random::seed(1);
    std::size_t reply = 0;
    for (auto _ : state) {
        // Reading and building stay inside the loop because they are part of what a request costs.
        schedule::Generator g =
            schedule::NewGenerator(schedule::ReadGroups(files.groupsPath()), schedule::ReadTeachers(files.teachersPath()));
        const std::string text = schedule::weekJSON(generateWeek(g)) + "\n";
        reply = text.size();
        // Keeps the compiler from discarding the encoded text as unused.
        benchmark::DoNotOptimize(text.data());
    }
    perGroup(state, groups);
    state.counters["input_bytes"] = static_cast<double>(files.bytes());
    state.counters["reply_bytes"] = static_cast<double>(reply);
}
BENCHMARK(BM_RequestWeek)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two other parts of a request on their own.
void BM_ReadInputFiles(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const InputFiles files(groups);
    for (auto _ : state) {
        auto read = schedule::ReadGroups(files.groupsPath());
        auto teachers = schedule::ReadTeachers(files.teachersPath());
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(teachers);
    }
    perGroup(state, groups);
    // The library expects the total over the whole run, so the size of both files is multiplied by
    // the iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.bytes()));
}
BENCHMARK(BM_ReadInputFiles)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The week is generated once before the loop, so only the encoding is timed, and each iteration
// encodes the same week.
void BM_EncodeWeek(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const bench::College college = bench::makeCollege(groups);
    schedule::random::seed(1);
    schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
    const schedule::WeekList week = generateWeek(g);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = schedule::weekJSON(week);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    perGroup(state, groups);
    // Each iteration encodes the same week, so the last size stands for all of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeWeek)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
