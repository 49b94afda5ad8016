// A posted week's workbook, for the download route. Bodies may be many MiB, and several may be
// built at once, so nothing is held for the whole week that is not needed: the days are taken from
// the parsed text one by one, each laid out and handed to the writer, which keeps no more than a
// row in memory, and dropped before the next.

#include "schedule/legacy/xlsx.hpp"
#include "workbook/xlsx_file.hpp"

namespace schedule {
namespace {

constexpr std::size_t WorkingDays = 6;  // Monday to Saturday; Sunday has no lessons

}  // namespace

std::error_code postedWeekWorkbook(std::unique_ptr<PostedWeek> week, const std::string& scratchParent,
                                   std::string& bytes) noexcept {
    return workbook::xlsxBytes(scratchParent, true, [&](workbook::XlsxFile& file) {
        for (std::size_t i = 0; i < WorkingDays; ++i) {
            // Entry i of the week is day i + 1.
            const auto day = static_cast<DayType>(i + 1);
            workbook::Sheet sheet;
            sheet.Name = daySheetName(day, day);
            {
                DayList records;
                if (!week->day(i, records)) return std::make_error_code(std::errc::not_enough_memory);
                layDaySheet(sheet, records);
            }
            if (const std::error_code error = file.add(sheet)) return error;
        }
        // The parsed week goes before the file is written and read back.
        week.reset();
        return std::error_code();
    }, bytes);
}

}  // namespace schedule
