#pragma once
// A workbook held in memory as plain data: ordered sheets of text cells, row heights, column
// widths, horizontal merges, and, for sheets meant for paper, cell styles and print settings. The XLSX writer can only write a file once, from start to end,
// while a workbook may grow a sheet at a time and be saved after each; so the workbook lives here
// and saveWorkbook writes all of it at every save.
//
//     workbook::Workbook book;
//     workbook::Sheet* sheet = nullptr;
//     if (!book.addSheet("Sheet-1", sheet)) { sheet->setText(0, 0, "Заголовок"); ... }
//     std::error_code ec = workbook::saveWorkbook(book, "output/book.xlsx");

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace workbook {

// Rows and columns count from 0 here (column 0 is A), as in the writer.
using SheetRow = std::uint32_t;
using SheetColumn = std::uint16_t;

// One row's cells from firstColumn to lastColumn shown as one; the first cell's text shows.
struct Merge {
    SheetRow row = 0;
    SheetColumn firstColumn = 0;
    SheetColumn lastColumn = 0;
};

// How a cell looks. All but Heading wrap their text, so that several lines show as several lines.
enum class CellStyle : std::uint8_t {
    Text,     // top-aligned: the plain cell
    Heading,  // bold, 12 pt, one line that runs on over the empty cells beside it: a sheet's titles
    Header,   // bold, centred, framed: the captions of a table's columns
    Framed,   // top-aligned, framed: a table's cells, drawn even when empty
};
inline constexpr std::size_t CellStyles = 4;

// How a sheet goes onto paper. The default is what a spreadsheet program assumes when told nothing.
struct PrintSetup {
    bool landscape = false;
    std::uint8_t paper = 0;   // libxlsxwriter's paper index: 0 the printer's own, 9 A4
    bool fitToWidth = false;  // scaled to one page wide, as many pages down as it takes
    // Rows printed again at the top of every page, first to last; none when first > last.
    SheetRow repeatFirst = 1, repeatLast = 0;
};

struct Sheet {
    std::string Name;
    // Every value is text, numbers included. An empty text is kept here but shows as a blank cell.
    std::map<std::pair<SheetRow, SheetColumn>, std::string> cells;
    std::map<std::pair<SheetRow, SheetColumn>, CellStyle> styles;  // cells not listed are Text
    std::map<SheetRow, double> rowHeights;  // points; rows not listed keep the default height
    std::map<SheetColumn, double> columnWidths;  // characters; a later width replaces an earlier one
    std::vector<Merge> merges;
    PrintSetup print;

    void setText(SheetRow row, SheetColumn column, std::string text);
    void setText(SheetRow row, SheetColumn column, std::string text, CellStyle style);
    // Gives every row with text that has no height yet the height of its tallest cell's lines
    // (line feeds and wrapping at the column's width, estimated on the tall side): programs that
    // do not fit rows themselves would show wrapped cells one line high. Call it once the cells
    // and widths are set.
    void fitRowHeights();
};

enum class WorkbookError {
    SheetNameUsed = 1,     // another sheet has the name, letter case aside
    SheetNameInvalid,      // empty, over 31 characters, one of []:*?/\ or ' at either end, "History"
    CellTextTooLong,       // a cell holds more than 32,767 characters
};
const std::error_category& workbookCategory() noexcept;
std::error_code make_error_code(WorkbookError error) noexcept;

struct Workbook {
    std::vector<Sheet> sheets;  // in the order they show

    // Appends an empty sheet and points `sheet` at it; on an error nothing changes. The pointer
    // is valid until the next sheet is added.
    std::error_code addSheet(std::string_view name, Sheet*& sheet);
    // Appends an empty sheet under freeSheetName(*this, wanted), which it always takes. The
    // reference is valid until the next sheet is added.
    Sheet& addSheetLike(std::string_view wanted);
};

// The name closest to `wanted` that the workbook can take for a new sheet: []:*?/\ and control
// characters become "_", a ' at either end goes, the rest is cut to 31 characters (an empty one is
// "Лист"), and a name another sheet has in any letter case gets " (2)", " (3)" … within the 31.
std::string freeSheetName(const Workbook& workbook, std::string_view wanted);

// Writes the whole workbook as an XLSX file. The file is built beside `path` under another name
// and renamed over it, so a reader sees the old file or the new one, never half of one; on an
// error the file at `path` is left as it was. Errors: WorkbookError::CellTextTooLong, the XLSX
// writer's own (category "xlsx"), or the system's for the rename.
std::error_code saveWorkbook(const Workbook& workbook, const std::string& path) noexcept;

// The whole workbook as the bytes of an XLSX file, built in a PrivateFolder under `scratchParent`
// that is gone when this returns. The sheets are held whole until the end rather than streamed,
// so that a workbook of many small sheets keeps no scratch file open per sheet. Errors: as
// saveWorkbook's, the system's for the folder, std::errc::io_error when the file cannot be read back.
std::error_code workbookBytes(const Workbook& workbook, const std::string& scratchParent, std::string& bytes) noexcept;

}  // namespace workbook

template <>
struct std::is_error_code_enum<workbook::WorkbookError> : std::true_type {};
