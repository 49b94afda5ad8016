// The soft scores of a week read from its tables by name, so that weeks made by the day-by-day
// placement, by the repair or by hand compare alike.

#include <algorithm>
#include <bit>
#include <map>
#include <unordered_map>

#include "schedule/repair/scores.hpp"

namespace schedule {

SoftScores softScores(const GroupMap& groups, const WeekList& week, const rules::RuleSet& rules) noexcept {
    SoftScores scores;
    // Lessons per day of each counted group half: an undivided group counts once.
    std::map<std::pair<std::string, std::size_t>, std::array<int, rules::DaysAWeek>> perDay;
    for (const auto& [name, group] : groups) {
        perDay[{name, 0}] = {};
        if (rules.splits(group.Quantity)) perDay[{name, 1}] = {};
    }
    for (const DayList& day : week) {
        std::unordered_map<std::string, unsigned> teacherSlots;
        for (const Schedule& schedule : day) {
            if (schedule.Day < rules::FirstDay || schedule.Day > rules::LastDay) continue;
            for (std::size_t half = 0; half < 2; ++half) {
                const auto counted = perDay.find({schedule.Group, half});
                std::map<std::string, int> subjects;
                for (std::size_t slot = 0; slot < schedule.Table.size() && slot < SlotsPerDay; ++slot) {
                    const Row& row = schedule.Table[slot];
                    if (!row.Teacher[half].empty()) teacherSlots[row.Teacher[half]] |= 1u << slot;
                    if (row.Subject[half].empty() || counted == perDay.end()) continue;
                    ++counted->second[schedule.Day - rules::FirstDay];
                    ++subjects[row.Subject[half]];
                }
                for (const auto& [subject, n] : subjects) scores.crowdedSubjects += static_cast<std::uint64_t>(n - 1);
            }
        }
        for (const auto& [teacher, mask] : teacherSlots) {
            const int span = 32 - std::countl_zero(mask) - std::countr_zero(mask);
            scores.teacherWindows += static_cast<std::uint64_t>(span - std::popcount(mask));
        }
    }
    for (const auto& [half, days] : perDay)
        scores.dayImbalance += static_cast<std::uint64_t>(*std::max_element(days.begin(), days.end()) -
                                                          *std::min_element(days.begin(), days.end()));
    return scores;
}

}  // namespace schedule
