#pragma once
// Small builders and readers shared by the generator's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "schedule/generator.hpp"

namespace schedule::fixtures {

// A subject of one teacher with the given counters (practice and week for both halves).
inline Subject lesson(const std::string& name, const std::string& teacher, std::uint64_t theory,
                      std::uint64_t practice, std::uint64_t week) {
    Subject s;
    s.Name = name;
    s.Teacher = teacher;
    s.SaveWeek = week;
    s.Lessons.Theory = theory;
    s.Lessons.Practice = {practice, practice};
    s.Lessons.Week = {week, week};
    return s;
}

using Slots = std::vector<std::size_t>;

// The rows of `table` where subgroup `half` (0 = A, 1 = B) has `subject`.
inline Slots slots(const Schedule& table, const std::string& subject, std::size_t half) {
    Slots found;
    for (std::size_t r = 0; r < table.Table.size(); ++r)
        if (table.Table[r].Subject[half] == subject) found.push_back(r);
    return found;
}

}  // namespace schedule::fixtures
