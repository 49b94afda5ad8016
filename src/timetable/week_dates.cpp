/*
 * Turns a ten-character date text into a day count, refusing a wrong shape first and an impossible
 * date second.
 */
#include "timetable/week_dates.hpp"

#include <charconv>

namespace timetable {

std::optional<std::chrono::sys_days> dateOf(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    // Each number must end exactly at its field's edge: in "2024-1a-05" parsing stops at the "a",
    // so the text is refused.
    if (std::from_chars(text.data(), text.data() + 4, y).ptr != text.data() + 4 ||
        std::from_chars(text.data() + 5, text.data() + 7, m).ptr != text.data() + 7 ||
        std::from_chars(text.data() + 8, text.data() + 10, d).ptr != text.data() + 10)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    // Catches well-formed dates outside the calendar, such as 2023-02-30.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

}  // namespace timetable
