#pragma once
// A workbook held in memory as plain data: ordered sheets of text cells, row heights, column
// widths and horizontal merges. The XLSX writer can only write a file once, from start to end,
// while a week is laid out one day at a time and saved after each; so the workbook lives here and
// saveWorkbook writes all of it at every save.
//
//     schedule::Workbook book;
//     schedule::Sheet* sheet = nullptr;
//     if (!book.addSheet("Monday-1", sheet)) { sheet->setText(0, 0, "Пара"); ... }
//     std::error_code ec = schedule::saveWorkbook(book, "output/week.xlsx");

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace schedule {

// Rows and columns count from 0 here (column 0 is A), as in the writer.
using SheetRow = std::uint32_t;
using SheetColumn = std::uint16_t;

// One row's cells from firstColumn to lastColumn shown as one; the first cell's text shows.
struct Merge {
    SheetRow row = 0;
    SheetColumn firstColumn = 0;
    SheetColumn lastColumn = 0;
};

struct Sheet {
    std::string Name;
    // Every value is text, numbers included. An empty text is kept here but shows as a blank cell.
    std::map<std::pair<SheetRow, SheetColumn>, std::string> cells;
    std::map<SheetRow, double> rowHeights;  // points; rows not listed keep the default height
    std::map<SheetColumn, double> columnWidths;  // characters; a later width replaces an earlier one
    std::vector<Merge> merges;

    void setText(SheetRow row, SheetColumn column, std::string text);
};

enum class WorkbookError {
    SheetNameUsed = 1,     // another sheet has the name, letter case aside
    SheetNameInvalid,      // empty, over 31 characters, one of []:*?/\ or ' at either end
    CellTextTooLong,       // a cell holds more than 32,767 characters
};
const std::error_category& workbookCategory() noexcept;
std::error_code make_error_code(WorkbookError error) noexcept;

struct Workbook {
    std::vector<Sheet> sheets;  // in the order they show

    // Appends an empty sheet and points `sheet` at it; on an error nothing changes. The pointer
    // is valid until the next sheet is added.
    std::error_code addSheet(std::string_view name, Sheet*& sheet);
};

// Writes the whole workbook as an XLSX file. The file is built beside `path` under another name
// and renamed over it, so a reader sees the old file or the new one, never half of one; on an
// error the file at `path` is left as it was. Errors: WorkbookError::CellTextTooLong, the XLSX
// writer's own (category "xlsx"), or the system's for the rename.
std::error_code saveWorkbook(const Workbook& workbook, const std::string& path) noexcept;

}  // namespace schedule

template <>
struct std::is_error_code_enum<schedule::WorkbookError> : std::true_type {};
