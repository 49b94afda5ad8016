// One generated day on one sheet. Bands of 13 rows, one per three groups: a caption row, a row of
// column captions, then the 11 lesson slots. Column A labels the rows of every band; each group
// takes three columns (subject, teacher, cabinet), and a cabinet column is narrower than the rest.

#include <array>
#include <string>

#include "schedule/legacy/xlsx.hpp"

namespace schedule {

using workbook::Sheet;
using workbook::SheetColumn;
using workbook::SheetRow;

namespace {

constexpr SheetRow BandRows = 13;
constexpr std::size_t GroupsPerBand = 3;
constexpr double RowHeight = 30;
constexpr double ColumnWidth = 30;
constexpr double CabinetWidth = 10;
constexpr SheetColumn FirstBlockColumn = 1;  // B
constexpr SheetColumn LastBlockColumn = 9;   // J

const std::array<const char*, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

// Subject and teacher texts of a slot: the text once when both halves have the same (a
// whole-group lesson, or none), else A's and then B's on a line of its own. Only subjects carry
// the subgroup marks.
std::string slotText(const std::array<std::string, 2>& pair, bool marked) {
    if (pair[0] == pair[1]) return pair[0];
    std::string text;
    if (!pair[0].empty()) text = pair[0] + (marked ? " (A)" : "");
    if (!pair[1].empty()) text += "\n" + pair[1] + (marked ? " (B)" : "");
    return text;
}

// The cabinet column of block `block`, counting from 0 (D, G, J).
SheetColumn colWidthForCabinets(std::size_t block) { return static_cast<SheetColumn>(3 * block + 3); }

void layBand(Sheet& sheet, SheetRow top) {
    for (SheetRow r = 0; r < BandRows; ++r) {
        sheet.rowHeights[top + r] = RowHeight;
        sheet.setText(top + r, 0, r == 0 ? std::string("Пара") : std::to_string(r - 1));
    }
}

void layGroup(Sheet& sheet, const Schedule& schedule, SheetRow top, SheetColumn left) {
    sheet.setText(top, left, "Группа " + schedule.Group);
    sheet.setText(top, left + 1, "");
    sheet.setText(top, left + 2, "");
    sheet.merges.push_back({top, left, static_cast<SheetColumn>(left + 2)});
    sheet.setText(top + 1, left, "Предмет");
    sheet.setText(top + 1, left + 1, "Преподаватель");
    sheet.setText(top + 1, left + 2, "Кабинет");
    // A table shorter than a day shows blank slots; one longer shows the day's slots only.
    for (SheetRow slot = 0; slot < SlotsPerDay; ++slot) {
        const Row row = slot < schedule.Table.size() ? schedule.Table[slot] : Row{};
        sheet.setText(top + 2 + slot, left, slotText(row.Subject, true));
        sheet.setText(top + 2 + slot, left + 1, slotText(row.Teacher, false));
        sheet.setText(top + 2 + slot, left + 2, slotText(row.Cabinet, false));
    }
}

}  // namespace

std::string daySheetName(DayType day, std::size_t index) {
    return std::string(DayNames[day % DayNames.size()]) + "-" + std::to_string(index);
}

void layDaySheet(Sheet& sheet, const DayList& day) noexcept {
    const std::size_t bands = day.empty() ? 1 : (day.size() + GroupsPerBand - 1) / GroupsPerBand;
    for (SheetColumn c = FirstBlockColumn; c <= LastBlockColumn; ++c) sheet.columnWidths[c] = ColumnWidth;
    for (std::size_t b = 0; b < bands; ++b) layBand(sheet, static_cast<SheetRow>(b * BandRows));
    for (std::size_t g = 0; g < day.size(); ++g) {
        const std::size_t block = g % GroupsPerBand;
        layGroup(sheet, day[g], static_cast<SheetRow>(g / GroupsPerBand * BandRows),
                 static_cast<SheetColumn>(FirstBlockColumn + 3 * block));
        sheet.columnWidths[colWidthForCabinets(block)] = CabinetWidth;
    }
}

}  // namespace schedule
