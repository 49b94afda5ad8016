#pragma once
// Runs FET's command-line solver on a college written by fetFile and reads back what it placed.

#include <cstddef>
#include <string>
#include <vector>

#include "fet_export.hpp"
#include "schedule/models.hpp"

namespace planted {

struct FetRun {
    bool ran = false;       // fet-cl started and left its logs
    bool complete = false;  // every activity placed ("Simulation successful")
    std::size_t placed = 0; // all activities when complete, else the most it had placed at once
    double seconds = 0;     // wall time of the whole fet-cl process, reading its input included
    schedule::WeekList week;  // its timetable in Generate's form, when complete (runFet)
    std::string timetable;    // its activities' timetable as FET wrote it, when complete
    std::string error;
};

// fet-cl on `file`, which holds `activities` activities; its output goes under `outputDir`.
FetRun runFetCl(const std::string& file, const std::string& outputDir, int timeLimitSeconds, std::size_t activities);

// The text between <name> and </name> at or after `from`; `from` moves past it.
bool xmlField(const std::string& xml, const char* name, std::size_t& from, std::string& value);

// `file` is the college as fetFile wrote it, `activities` as fetActivities listed them; FET's
// output goes under `outputDir`.
FetRun runFet(const std::string& file, const std::string& outputDir, int timeLimitSeconds,
              const schedule::GroupMap& groups, const std::vector<FetActivity>& activities);

}  // namespace planted
