// The repair search on planted colleges with rules of their own (ruled_college.hpp), from an
// empty week and after the day placement, beside FET on the same college: one markdown row per
// college and seed. Every college has a complete week that keeps every rule, so 100 % placed with
// nothing broken is possible. Placed and broken are the independent check's (college_check.hpp)
// of the week in the lesson form, ours and FET's alike.
//
//   college_table [--sizes=40,300] [--seeds=1,2,3] [--tightness=0.5] [--budget-ms=N]
//                 [--fet-limit=SECONDS] [--no-fet] [--no-plain] [--work=DIR]
//
// --budget-ms is the repair's time budget (default 2 s for 40 groups, 20 s for 300, 60 s beyond);
// --fet-limit FET's (default 60 s, 600 s beyond 300 groups).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "college_check.hpp"
#include "college_fet.hpp"
#include "fet_run.hpp"
#include "ruled_college.hpp"
#include "schedule/formats/files.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "schedule/repair/search.hpp"
#include "table_text.hpp"

namespace {

using bench::percent;
using bench::seconds;
using bench::since;
using schedule::rules::PlacedLesson;

struct Options {
    std::vector<int> sizes{40, 300};
    std::vector<int> seeds{1, 2, 3};
    double tightness = 0.5;
    long budgetMs = 0;  // 0: by size
    int fetLimit = 0;   // 0: by size
    bool fet = true, plain = true;
    std::string work = (std::filesystem::temp_directory_path() / "college_table").string();
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* name) -> const char* {
            const std::string prefix = std::string(name) + "=";
            return a.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        if (const char* v = value("--sizes")) o.sizes = bench::numbers(v);
        else if (const char* v = value("--seeds")) o.seeds = bench::numbers(v);
        else if (const char* v = value("--tightness")) o.tightness = std::atof(v);
        else if (const char* v = value("--budget-ms")) o.budgetMs = std::atol(v);
        else if (const char* v = value("--fet-limit")) o.fetLimit = std::atoi(v);
        else if (const char* v = value("--work")) o.work = v;
        else if (a == "--no-fet") o.fet = false;
        else if (a == "--no-plain") o.plain = false;
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// An engine that leaves RepairResult::lessons empty still changed the week in place: its
// whole-group and halves' lessons read from the rows (a row whose halves agree is the whole group's).
std::vector<PlacedLesson> lessonsOfWeek(const schedule::WeekList& week) {
    std::vector<PlacedLesson> out;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day) {
            if (table.Day == schedule::Sunday) continue;
            for (std::size_t r = 0; r < table.Table.size(); ++r) {
                const schedule::Row& row = table.Table[r];
                const auto lesson = [&](std::size_t half, const char* part) {
                    out.push_back({table.Day, static_cast<int>(r), 1, table.Group, part, row.Subject[half], {row.Teacher[half]}, row.Cabinet[half]});
                };
                if (!row.Subject[0].empty() && row.Subject[0] == row.Subject[1] && row.Teacher[0] == row.Teacher[1] &&
                    row.Cabinet[0] == row.Cabinet[1]) {
                    lesson(0, "");
                    continue;
                }
                if (!row.Subject[0].empty()) lesson(0, "A");
                if (!row.Subject[1].empty()) lesson(1, "B");
            }
        }
    return out;
}

std::string brokenCell(const planted::CollegeCheck& check) {
    if (check.broken.empty()) return "0";
    std::map<std::string, std::size_t> byName;
    for (const planted::Finding& f : check.broken) ++byName[planted::findingName(f)];
    std::string text = std::to_string(check.broken.size()) + " (";
    for (const auto& [name, n] : byName) text += (text.back() == '(' ? "" : ", ") + name + " " + std::to_string(n);
    return text + ")";
}

void repaired(const Options& o, const planted::RuledCollege& college, int groups, int seed, bool afterPlacement) {
    schedule::WeekList week = planted::emptyWeek(college.groups);
    double plainTime = 0;
    if (afterPlacement) {
        week.clear();
        const auto start = std::chrono::steady_clock::now();
        const schedule::random::ThreadSeed fixed(static_cast<std::uint64_t>(seed));
        schedule::Generator g = schedule::NewGenerator(college.groups, college.teachers);
        for (std::size_t d = 0; d < schedule::DaysInWeekList; ++d) week.push_back(g.Generate());
        plainTime = since(start);
    }
    schedule::RepairOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.budget = std::chrono::milliseconds(o.budgetMs > 0 ? o.budgetMs : groups <= 40 ? 2000 : groups <= 300 ? 20000 : 60000);
    options.collegeRules = college.rules;
    options.divisions = college.divisions;
    options.partLessons = college.partLessons;
    const auto start = std::chrono::steady_clock::now();
    const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
    const double took = since(start);
    const bool fromRows = result.lessons.empty();
    const planted::CollegeCheck check = planted::checkCollegeWeek(college, fromRows ? lessonsOfWeek(week) : result.lessons);
    std::printf(" %s | %zu | %s | %s | %s%s |", afterPlacement ? "day placement" : "empty", check.held, percent(check.held, check.asked).c_str(),
                brokenCell(check).c_str(), seconds(took).c_str(), afterPlacement ? (" + " + seconds(plainTime)).c_str() : "");
    if (fromRows) std::fprintf(stderr, "%d groups, seed %d: RepairResult::lessons empty, the week's rows read instead\n", groups, seed);
    std::fprintf(stderr, "%d groups, seed %d, %s: repairWeek says %zu of %zu placed, %zu unplaced entries\n", groups, seed,
                 afterPlacement ? "after the day placement" : "from empty", result.placed, result.asked, result.unplaced.size());
}

void fet(const Options& o, const planted::RuledCollege& college, int groups, int seed) {
    if (!o.fet) {
        std::printf(" – | – | – | – |\n");
        return;
    }
    const std::string dir = o.work + "/" + std::to_string(groups) + "-" + std::to_string(seed);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/college.fet";
    const std::vector<planted::CollegeActivity> activities = planted::collegeActivities(college);
    schedule::writeFile(file, planted::collegeFetFile(college, activities));
    const int limit = o.fetLimit > 0 ? o.fetLimit : groups <= 300 ? 60 : 600;
    const planted::FetRun run = planted::runFetCl(file, dir + "/out", limit, activities.size());
    if (!run.ran) {
        std::printf(" – | – | – | – |\n");
        std::fprintf(stderr, "%s\n", run.error.c_str());
        return;
    }
    std::string broken = "–";
    if (run.complete) {
        // Two of our rules FET's model does not have, counted apart: the order of theory and
        // practice days, and no free pair over the Wednesday and Saturday break (FET does not
        // count a break as a gap; every other gap is a gap to both).
        planted::CollegeCheck check = planted::checkCollegeWeek(college, planted::readFetLessons(run.timetable, activities));
        std::size_t overBreak = 0, order = 0;
        std::erase_if(check.broken, [&](const planted::Finding& f) {
            if (f.fault == planted::Fault::PracticeBeforeTheory) return ++order, true;
            if (f.fault == planted::Fault::Gap && (f.text.ends_with("Wednesday") || f.text.ends_with("Saturday"))) return ++overBreak, true;
            return false;
        });
        broken = brokenCell(check) + " / " + std::to_string(overBreak) + " / " + std::to_string(order);
    }
    std::printf(" %zu | %s | %s | %s |\n", run.placed, percent(run.placed, activities.size()).c_str(), broken.c_str(), seconds(run.seconds).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    std::printf("tightness %.2f\n\n", o.tightness);
    std::printf("| groups | seed | lessons asked | rules | start | placed | placed %% | broken | time | FET placed | FET %% | FET broken: ours / over the break / order | FET time |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const int groups : o.sizes)
        for (const int seed : o.seeds) {
            const planted::RuledCollege college = planted::ruledCollege(groups, static_cast<std::uint64_t>(seed), o.tightness);
            const std::size_t asked = planted::checkCollegeWeek(college, {}).asked;
            const auto head = [&] { std::printf("| %d | %d | %zu | %zu |", groups, seed, asked, college.rules.size()); };
            head();
            repaired(o, college, groups, seed, false);
            fet(o, college, groups, seed);
            if (o.plain) {
                head();
                repaired(o, college, groups, seed, true);
                std::printf(" – | – | – | – |\n");
            }
            std::fflush(stdout);
        }
    return 0;
}
