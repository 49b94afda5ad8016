/*
 * Counts the lessons a college asks for and those a week holds in the same unit, so that the two
 * totals can be compared, and measures the idle slots in teachers' days. The functions keep no
 * state and check no rules.
 */
#include "week_count.hpp"

#include <bit>
#include <string>
#include <unordered_map>

namespace planted {

std::size_t lessonsAsked(const schedule::GroupMap& groups) {
    std::size_t n = 0;
    for (const auto& [name, group] : groups) {
        const bool split = group.Quantity > 20;
        for (const auto& [subjectName, subject] : group.Subjects) {
            const schedule::Lessons& l = subject.Lessons;
            // An unsplit group's practice is counted from A alone; adding B would count it twice.
            n += l.Theory + l.Practice.A + (split ? l.Practice.B : 0);
        }
    }
    return n;
}

std::size_t lessonsHeld(const schedule::WeekList& week) {
    std::size_t n = 0;
    for (const auto& day : week)
        for (const auto& table : day)
            for (const auto& row : table.Table) {
                const bool a = !row.Subject[0].empty(), b = !row.Subject[1].empty();
                if (a && b && row.Subject[0] == row.Subject[1]) ++n;  // one whole-group lesson
                else n += a + b;
            }
    return n;
}

std::uint64_t teacherWindows(const schedule::WeekList& week) {
    std::uint64_t windows = 0;
    for (const auto& day : week) {
        std::unordered_map<std::string, std::uint32_t> slots;
        for (const auto& table : day)
            for (std::size_t r = 0; r < table.Table.size() && r < 32; ++r)
                for (const std::string& teacher : table.Table[r].Teacher)
                    if (!teacher.empty()) slots[teacher] |= 1u << r;
        for (const auto& [teacher, mask] : slots) {
            // No mask is zero, as an entry appears only with its first bit. Slots 1, 2 and 5 give
            // 5 - 1 + 1 - 3 = 2 windows.
            const int first = std::countr_zero(mask), last = 31 - std::countl_zero(mask);
            windows += static_cast<std::uint64_t>(last - first + 1 - std::popcount(mask));
        }
    }
    return windows;
}

}  // namespace planted
