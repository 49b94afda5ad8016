#pragma once
// What a generated week did with each group's load: one entry per group and subject, the
// half-lessons asked and placed, and, where some are missing, why, as far as the week shows it.

#include <cstdint>
#include <string>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/repair/search.hpp"
#include "timetable/generator_input.hpp"

namespace timetable {

struct ReportEntry {
    std::string group;
    std::string subject;
    std::uint64_t asked = 0;
    std::uint64_t placed = 0;
    std::string reason;  // empty when everything asked was placed
};

// `week` as the generator gave it for `input`: days 1 to 6, then day 0.
std::vector<ReportEntry> weekReport(const GeneratorInput& input, const schedule::WeekList& week);

// [{"group":..,"subject":..,"asked":..,"placed":..,"reason":..}, ...]
void appendReport(std::string& out, const std::vector<ReportEntry>& report);

// After the repair search the week's own traces tell less than the search does: an entry still
// short takes the search's reason (the first of its group halves and kinds).
void explainByRepair(std::vector<ReportEntry>& report, const schedule::RepairResult& repair);

// {"asked", "placedBefore", "placed", "moved", "soft": {"before", "after"},
//  "unplaced": [{"group", "subject", "subgroup": "A"|"B"|"", "kind": "theory"|"practice", "count",
//  "reason", "impossible"}]}: lessons counted as slots of a group half or of the whole group. No
// time: a seed repeats the reply byte for byte.
void appendRepair(std::string& out, const schedule::RepairResult& repair);

}  // namespace timetable
