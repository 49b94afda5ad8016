// The repair search over planted colleges, beside the day-by-day placement and FET: one markdown
// row per college and seed. Every college has a complete week (planted_college.hpp), so 100 % is
// possible for all three.
//
//   repair_table [--sizes=40,300,1000] [--seeds=1,2,3] [--tightness=0.5] [--budget-ms=N]
//                [--fet-limit=SECONDS] [--no-fet] [--work=DIR]
//
// --budget-ms is the repair's time budget (default 20 % above the targets: 2 s for 40 groups, 20 s
// for 300, 60 s beyond); --fet-limit FET's (default 60 s, 600 s beyond 300 groups).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fet_export.hpp"
#include "fet_run.hpp"
#include "planted_college.hpp"
#include "schedule/formats/files.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "table_text.hpp"
#include "week_check.hpp"
#include "week_count.hpp"
#if TIMETABLE_HAVE_REPAIR
#include "schedule/repair/search.hpp"
#endif

namespace {

using bench::numbers;
using bench::percent;
using bench::seconds;
using bench::since;

// The defaults are what a run without arguments uses; parse() overwrites only the fields that are
// named.
struct Options {
    std::vector<int> sizes{40, 300};
    std::vector<int> seeds{1, 2, 3};
    double tightness = 0.5;
    long budgetMs = 0;  // 0: by size
    int fetLimit = 0;   // 0: by size
    bool fet = true;
    std::string work = (std::filesystem::temp_directory_path() / "repair_table").string();
};

// Stops at the first unknown argument, with the earlier ones already applied to o. When an option
// is repeated, the last one counts.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the text after "name=", or null when the argument is another one. For
        // --seeds=1,2 the prefix is 8 characters long and the result points at 1,2 inside argv, so
        // nothing is copied. A bare --seeds does not match and ends up as unknown.
        const auto value = [&](const char* name) -> const char* {
            const std::string prefix = std::string(name) + "=";
            return a.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        // A budget or FET limit that is not a number parses as 0, which falls back to the choice
        // by size.
        if (const char* v = value("--sizes")) o.sizes = numbers(v);
        else if (const char* v = value("--seeds")) o.seeds = numbers(v);
        else if (const char* v = value("--tightness")) o.tightness = std::atof(v);
        else if (const char* v = value("--budget-ms")) o.budgetMs = std::atol(v);
        else if (const char* v = value("--fet-limit")) o.fetLimit = std::atoi(v);
        else if (const char* v = value("--work")) o.work = v;
        else if (a == "--no-fet") o.fet = false;
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// The bounds are inclusive: 40 groups get 2 s, 41 and 300 get 20 s, 301 gets 60 s.
long budgetFor(const Options& o, int groups) {
    if (o.budgetMs > 0) return o.budgetMs;
    return groups <= 40 ? 2000 : groups <= 300 ? 20000 : 60000;
}

// Prints one row in three pieces of 8, 5 and 5 cells, matching the 18 columns of the header in
// main(). A branch without a result has to print its dashes all the same, or the later cells would
// shift.
void row(const Options& o, int groups, int seed) {
    const planted::College college = planted::plantedCollege(groups, static_cast<std::uint64_t>(seed), o.tightness);
    const std::size_t asked = planted::lessonsAsked(college.groups);

    // One week serves both stages: the day-by-day placement fills it and repairWeek() then works
    // on it.
    schedule::WeekList week;
    auto start = std::chrono::steady_clock::now();
    {
        // The fixed seed lasts until the end of this block, so it covers the generator alone and
        // not the repair, which gets its seed through its options.
        const schedule::random::ThreadSeed fixed(static_cast<std::uint64_t>(seed));
        schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
        for (int d = 0; d < 7; ++d) week.push_back(g.Generate());
    }
    // Read after the block, so the time includes building and destroying the generator.
    const double plainTime = since(start);
    // The plain figures have to be taken now, because the repair below changes the week.
    const std::size_t plainPlaced = planted::lessonsHeld(week);
    const std::uint64_t plainWindows = planted::teacherWindows(week);
    std::printf("| %d | %d | %zu | %llu | %zu | %s | %llu | %s |", groups, seed, asked,
                static_cast<unsigned long long>(planted::teacherWindows(college.week)), plainPlaced,
                percent(plainPlaced, asked).c_str(), static_cast<unsigned long long>(plainWindows), seconds(plainTime).c_str());

#if TIMETABLE_HAVE_REPAIR
    schedule::RepairOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.budget = std::chrono::milliseconds(budgetFor(o, groups));
    start = std::chrono::steady_clock::now();
    const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
    const double repairTime = since(start);
    // Counted from the week itself, in the same way as the plain placement, and then compared with
    // the number the search reports. A mismatch goes to stderr, which keeps the table on stdout
    // intact.
    const std::size_t repaired = planted::lessonsHeld(week);
    const std::size_t broken = planted::checkWeek(college.groups, college.teachers, week).size();
    std::printf(" %zu | %s | %llu | %s | %zu |", repaired, percent(repaired, asked).c_str(),
                static_cast<unsigned long long>(planted::teacherWindows(week)), seconds(repairTime).c_str(), broken);
    if (result.placed != repaired) std::fprintf(stderr, "repairWeek reports %zu placed, the week holds %zu\n", result.placed, repaired);
#else
    (void)budgetFor;
    std::printf(" – | – | – | – | – |");
#endif

    if (o.fet) {
        // Each size and seed has its own directory, such as 40-1. The input file lies beside out
        // and not in it, because runFetCl() deletes its output directory before starting.
        const std::string dir = o.work + "/" + std::to_string(groups) + "-" + std::to_string(seed);
        std::filesystem::create_directories(dir);
        const std::string file = dir + "/college.fet";
        // The list and the file come from the same maps, so activity i here is Id i + 1 there;
        // runFet() relies on it to read the timetable back.
        const std::vector<planted::FetActivity> activities = planted::fetActivities(college.groups, college.teachers);
        schedule::writeFile(file, planted::fetFile(college.groups, college.teachers));
        // An explicit limit wins; otherwise 300 groups still get 60 s and 301 get 600 s.
        const int limit = o.fetLimit > 0 ? o.fetLimit : groups <= 300 ? 60 : 600;
        const planted::FetRun fet = planted::runFet(file, dir + "/out", limit, college.groups, activities);
        if (!fet.ran) {
            std::printf(" – | – | – | – | – |\n");
            std::fprintf(stderr, "%s\n", fet.error.c_str());
        } else {
            // These stay dashes for an incomplete run, since fet.week is then empty and has
            // nothing to check.
            std::string windows = "–", broken = "–";
            if (fet.complete) {
                windows = std::to_string(planted::teacherWindows(fet.week));
                // Two of our rules FET's model does not have, counted apart: the order of theory and
                // practice days, and no gap over the Wednesday and Saturday break (FET does not count
                // a break as a gap; every other gap is a gap to both).
                std::size_t other = 0, overBreak = 0, order = 0;
                // Recognises the day by the end of the violation's text. If checkWeek() worded it
                // differently, gaps over the break would be counted under other.
                const auto onBreakDay = [](const std::string& text) {
                    return text.ends_with("Wednesday") || text.ends_with("Saturday");
                };
                for (const planted::Violation& v : planted::checkWeek(college.groups, college.teachers, fet.week)) {
                    if (v.rule == planted::Rule::PracticeBeforeTheoryEnds) ++order;
                    else if (v.rule == planted::Rule::Gap && onBreakDay(v.text)) ++overBreak;
                    else ++other;
                }
                // For example, 0 / 3 / 12 means three gaps over a break, twelve order violations
                // and nothing else.
                broken = std::to_string(other) + " / " + std::to_string(overBreak) + " / " + std::to_string(order);
            }
            // The share is of the activities given to FET, not of the asked count used in the
            // other columns.
            std::printf(" %zu | %s | %s | %s | %s |\n", fet.placed, percent(fet.placed, activities.size()).c_str(), windows.c_str(),
                        seconds(fet.seconds).c_str(), broken.c_str());
        }
    } else {
        std::printf(" – | – | – | – | – |\n");
    }
    // A row can take minutes, so it is pushed out as soon as it is finished, even when stdout is a
    // file or a pipe.
    std::fflush(stdout);
}

}  // namespace

// Bad arguments end the program with status 2 before anything is written to stdout.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    std::printf("tightness %.2f\n\n", o.tightness);
    std::printf("| groups | seed | asked | planted windows | plain placed | plain | plain windows | plain time | repaired | repaired %% | "
                "repaired windows | repair time | broken rules | FET placed | FET | FET windows | FET time | FET broken: other / over the break / order |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    // Every size is run with every seed; the defaults give 2 times 3, six rows.
    for (int groups : o.sizes)
        for (int seed : o.seeds) row(o, groups, seed);
    return 0;
}
