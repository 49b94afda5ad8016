/*
 * Runs fet-cl through the shell and turns the files it leaves into a FetRun. runFetCl() judges the
 * outcome from the exit status, the console text and FET's log of placements. runFet() adds the
 * week, which readTimetable() builds from the activities' XML only after a complete run. That XML
 * is tied to lessons by Id alone, so the activity list has to be in the order the input file was
 * numbered.
 */
#include "fet_run.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "schedule/formats/files.hpp"

namespace planted {
namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// A plain text search, not a parser: the opening tag must carry no attributes, and the value ends
// at the first closing tag of that name. On false, from and value are left as they were.
bool xmlField(const std::string& xml, const char* name, std::size_t& from, std::string& value) {
    const std::string open = std::string("<") + name + ">", close = std::string("</") + name + ">";
    const std::size_t a = xml.find(open, from);
    if (a == std::string::npos) return false;
    const std::size_t b = xml.find(close, a);
    if (b == std::string::npos) return false;
    value = xml.substr(a + open.size(), b - a - open.size());
    from = b + close.size();
    return true;
}

namespace {

// The last "reached N activities placed" of FET's log of its best moments.
std::size_t mostPlaced(const std::string& log) {
    const std::string mark = " activities placed";
    std::size_t end = log.rfind(mark);
    if (end == std::string::npos) return 0;
    // Finds the space before the number, so "reached 37 activities placed" gives 37. With no such
    // space, npos + 1 wraps to 0 and parsing starts at the beginning of the log.
    std::size_t start = log.rfind(' ', end - 1);
    return static_cast<std::size_t>(std::strtoull(log.c_str() + start + 1, nullptr, 10));
}

schedule::WeekList readTimetable(const std::string& xml, const schedule::GroupMap& groups,
                                 const std::vector<FetActivity>& activities) {
    static const std::map<std::string, int> days = {{"Mon", 0}, {"Tue", 1}, {"Wed", 2}, {"Thu", 3}, {"Fri", 4}, {"Sat", 5}};
    schedule::WeekList week(7);
    std::map<std::string, std::size_t> index;
    for (int d = 0; d < 7; ++d) {
        // Index 0 is Monday with number 1, index 5 Saturday with 6, and index 6 Sunday with 0.
        // Sunday gets empty tables, as no FET day maps to it.
        const auto number = static_cast<schedule::DayType>(d < 6 ? d + 1 : 0);
        for (const auto& [name, group] : groups) {
            // The groups are walked in the same order each day, so one position per name serves
            // the whole week.
            index[name] = week[d].size();
            week[d].push_back({number, name, std::vector<schedule::Row>(schedule::SlotsPerDay)});
        }
    }
    std::size_t at = 0;
    std::string block;
    while (xmlField(xml, "Activity", at, block)) {
        std::size_t in = 0;
        std::string id, day, hour, room;
        // One cursor moves through the block, so Id, Day and Hour have to appear in this order; an
        // activity lacking one is skipped.
        if (!xmlField(block, "Id", in, id) || !xmlField(block, "Day", in, day) || !xmlField(block, "Hour", in, hour)) continue;
        xmlField(block, "Room", in, room);
        const std::size_t n = std::strtoull(id.c_str(), nullptr, 10);
        const auto d = days.find(day);
        const std::size_t slot = std::strtoull(hour.c_str(), nullptr, 10);
        // A non-numeric Id parses as 0 and is dropped here, as is an empty or unknown day, before
        // anything is indexed.
        if (n == 0 || n > activities.size() || d == days.end() || slot >= schedule::SlotsPerDay) continue;
        const FetActivity& a = activities[n - 1];
        schedule::Row& row = week[d->second][index[a.group]].Table[slot];
        for (std::size_t half = 0; half < 2; ++half) {
            // A whole-group lesson fills both halves of the row, a practice lesson only its own.
            if (a.who != schedule::Audience::WholeGroup && schedule::rowIndex(a.who) != half) continue;
            row.Subject[half] = a.subject;
            row.Teacher[half] = a.teacher;
            row.Cabinet[half] = room;
        }
    }
    return week;
}

}  // namespace

FetRun runFet(const std::string& file, const std::string& outputDir, int timeLimitSeconds,
              const schedule::GroupMap& groups, const std::vector<FetActivity>& activities) {
    FetRun run = runFetCl(file, outputDir, timeLimitSeconds, activities.size());
    if (run.complete) run.week = readTimetable(run.timetable, groups, activities);
    return run;
}

FetRun runFetCl(const std::string& file, const std::string& outputDir, int timeLimitSeconds, std::size_t activities) {
    FetRun run;
    std::error_code ignored;
    // Logs of an earlier run must not be read as this run's result. The whole directory goes, so
    // neither the input file nor anything worth keeping may lie in it.
    std::filesystem::remove_all(outputDir, ignored);
    std::filesystem::create_directories(outputDir, ignored);
    const std::string console = outputDir + "/console.txt";
    // Only the activities' timetable is read; the other timetables would cost FET time to write.
    // (FET 6.8.5 leaves out the activities' XML with the activity tags' timetables, so those stay.)
    std::string command = "fet-cl --inputfile=" + quoted(file) + " --outputdir=" + quoted(outputDir) +
                          " --timelimitseconds=" + std::to_string(timeLimitSeconds) +
                          " --htmllevel=0 --warnsubgroupswiththesameactivities=false";
    for (const char* skipped : {"timetableconflicts", "timetablesstatistics", "timetablesdayshorizontal",
                                "timetablesdaysvertical", "timetablestimehorizontal", "timetablestimevertical",
                                "timetablessubgroups", "timetablesgroups", "timetablesyears", "timetablesteachers",
                                "timetablesteachersfreeperiods", "timetablesrooms", "timetablessubjects"})
        command += std::string(" --write") + skipped + "=false";
    command += " >" + quoted(console) + " 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string said = schedule::readFile(console);
    const std::string best = schedule::readFile(outputDir + "/logs/max_placed_activities.txt");
    // The time is already set at this point, so a failed run still reports its seconds.
    if (status != 0 || best.empty()) {
        run.error = "fet-cl failed (status " + std::to_string(status) + "): " + said.substr(0, 400);
        return run;
    }
    run.ran = true;
    run.complete = said.find("Simulation successful") != std::string::npos;
    // Exit status 0 does not by itself mean complete; without the success message the count comes
    // from the log.
    run.placed = run.complete ? activities : mostPlaced(best);
    if (run.complete) {
        // FET names its output after the input file: college.fet gives
        // timetables/college/college_activities.xml.
        const std::string base = std::filesystem::path(file).stem().string();
        run.timetable = schedule::readFile(outputDir + "/timetables/" + base + "/" + base + "_activities.xml");
    }
    return run;
}

}  // namespace planted
