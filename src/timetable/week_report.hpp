#pragma once
// What a generated week did with each group's load: one entry per group and subject, the
// half-lessons asked and placed, and, where some are missing, why, as far as the week shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/models.hpp"
#include "schedule/repair/search.hpp"
#include "timetable/generator_input.hpp"

namespace timetable {

struct ReportEntry {
    ReportEntry() = default;
    // The entry of a group and subject; what only part lessons carry stays empty.
    ReportEntry(std::string group, std::string subject, std::uint64_t asked, std::uint64_t placed, std::string reason)
        : group(std::move(group)), subject(std::move(subject)), asked(asked), placed(placed), reason(std::move(reason)) {}

    std::string group;
    std::string subject;
    std::uint64_t asked = 0;
    std::uint64_t placed = 0;
    std::string reason;  // empty when everything asked was placed
    // Of a load row placed as a part lesson (GeneratorInput::partLessons): its part ("" the whole
    // group) and length; asked and placed then count its lessons, each of `length` pairs. None for
    // the others, whose reply stays as it was.
    std::optional<std::string> part;
    int length = 1;
    // The stored college rule that is why, by its ID, when the search names one.
    std::optional<std::uint64_t> rule;
};

// `week` as the generator gave it for `input`: days 1 to 6, then day 0.
std::vector<ReportEntry> weekReport(const GeneratorInput& input, const schedule::WeekList& week);

// The entries of the part lessons, one per load row, among the others (by group, subject, then
// part): placed counted in the search's lessons (`repair` null: no search ran, and the day
// placement places none of them); `week` the repaired week.
void reportPartLessons(std::vector<ReportEntry>& report, const GeneratorInput& input, const schedule::RepairResult* repair,
                       const schedule::WeekList& week);

// [{"group":..,"subject":..,"asked":..,"placed":..,"reason":..}, ...]; a part lesson's entry also
// "part" and "length", and an entry a college rule explains "rule" (its ID).
void appendReport(std::string& out, const std::vector<ReportEntry>& report);

// After the repair search the week's own traces tell less than the search does: an entry still
// short takes the search's reason (the first of its group halves and kinds; a part lesson's, the
// one of its part and length) and the rule it names (an index into `collegeRules`).
void explainByRepair(std::vector<ReportEntry>& report, const schedule::RepairResult& repair,
                     const std::vector<schedule::rules::CollegeRule>& collegeRules = {});

// {"asked", "placedBefore", "placed", "moved", "soft": {"before", "after"},
//  "unplaced": [{"group", "subject", "subgroup": "A"|"B"|"", "kind": "theory"|"practice", "count",
//  "reason", "impossible"}]}: lessons counted as slots of a group half or of the whole group; an
// entry of a part lesson also "part" and "length", one a college rule explains "rule" (the rule's
// ID in `collegeRules`). No time: a seed repeats the reply byte for byte.
void appendRepair(std::string& out, const schedule::RepairResult& repair,
                  const std::vector<schedule::rules::CollegeRule>& collegeRules = {});

}  // namespace timetable
