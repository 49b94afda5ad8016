#pragma once
// Generated days laid out as workbook sheets: up to three groups side by side in bands of 13
// rows, with the captions in Russian. Generator::Template and Generator::WriteXLSX
// (generator.hpp) write a week this way while they generate it; postedWeekWorkbook lays out a
// week that was generated before and sent back.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "schedule/formats/readers.hpp"
#include "schedule/models.hpp"
#include "workbook/workbook.hpp"

namespace schedule {

// A workbook holding one empty sheet "Init", already saved to the path; no workbook and an empty
// path when the sheet could not be added or the file not saved.
struct CreatedXLSX {
    std::optional<workbook::Workbook> workbook;
    std::string path;
};
CreatedXLSX CreateXLSX(const std::string& path) noexcept;

// "Monday-1": the English name of day 0..6 (0 is Sunday), "-" and the index.
std::string daySheetName(DayType day, std::size_t index);

// Lays the day's timetables out on an empty sheet, groups in list order.
void layDaySheet(workbook::Sheet& sheet, const DayList& day) noexcept;

// A posted week in generation order (Monday first, as the generation endpoint answers it) as
// sheets Monday-1 to Saturday-6, Sunday, always empty, left out; as the bytes of the file. One
// day at a time becomes records and a sheet, and the parsed week is let go before the file is read
// back, so the memory this takes stays a small multiple of the posted text. Every file involved is
// made in a PrivateFolder under `scratchParent` and is gone when this returns. Errors: as
// saveWorkbook's, the system's for the folder, and std::errc::io_error when the file cannot be
// read back.
std::error_code postedWeekWorkbook(std::unique_ptr<PostedWeek> week, const std::string& scratchParent,
                                   std::string& bytes) noexcept;

}  // namespace schedule
