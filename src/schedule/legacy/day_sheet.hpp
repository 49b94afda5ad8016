#pragma once
// Generated days laid out as workbook sheets: up to three groups side by side in bands of 13
// rows, with the captions in Russian. Generator::Template and Generator::WriteXLSX
// (generator.hpp, week_template.hpp) write a week this way while they generate it;
// postedWeekWorkbook (week_download.hpp) lays out a week that was generated before and sent back.

#include <cstddef>
#include <string>

#include "schedule/models.hpp"
#include "workbook/workbook.hpp"

namespace schedule {

// "Monday-1": the English name of day 0..6 (0 is Sunday), "-" and the index.
std::string daySheetName(DayType day, std::size_t index);

// Lays the day's timetables out on an empty sheet, groups in list order.
void layDaySheet(workbook::Sheet& sheet, const DayList& day) noexcept;

}  // namespace schedule
