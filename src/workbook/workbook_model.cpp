/*
 * Fills the in-memory workbook that the writer later turns into a file, and gives its failures
 * std::error_code form. Sheets are appended to one list, under an exact name that may be refused
 * or under a free name made from the wanted one. Cells and styles sit in separate maps under the
 * same row and column.
 */
#include <string_view>

#include "workbook/sheet_names.hpp"
#include "workbook/workbook.hpp"

namespace workbook {
namespace {

class Category : public std::error_category {
public:
    const char* name() const noexcept override { return "workbook"; }
    std::string message(int value) const override {
        switch (static_cast<WorkbookError>(value)) {
            case WorkbookError::SheetNameUsed: return "sheet name already used";
            case WorkbookError::SheetNameInvalid: return "sheet name not allowed";
            case WorkbookError::CellTextTooLong: return "cell text longer than 32767 characters";
        }
        return "workbook error";
    }
};

}  // namespace

const std::error_category& workbookCategory() noexcept {
    // Categories are compared by address, so every code must share this one object.
    static const Category category;
    return category;
}

std::error_code make_error_code(WorkbookError error) noexcept {
    return {static_cast<int>(error), workbookCategory()};
}

// A style set earlier stays: rewriting a Header cell this way keeps it a Header.
void Sheet::setText(SheetRow row, SheetColumn column, std::string text) {
    cells.insert_or_assign({row, column}, std::move(text));
}

void Sheet::setText(SheetRow row, SheetColumn column, std::string text, CellStyle style) {
    setText(row, column, std::move(text));
    // The writer reads a missing entry as Text, so Text is kept as no entry and an older style
    // must go.
    if (style == CellStyle::Text) styles.erase({row, column});
    else styles.insert_or_assign({row, column}, style);
}

std::error_code Workbook::addSheet(std::string_view name, Sheet*& sheet) {
    // Spreadsheet programs refuse these names, so the sheet is refused when it is added rather than
    // when the workbook is saved.
    if (!sheetNameAllowed(name)) return WorkbookError::SheetNameInvalid;
    for (const Sheet& other : sheets)
        if (sameSheetName(other.Name, name)) return WorkbookError::SheetNameUsed;
    // Set only on success; after a refusal the caller's pointer is unchanged.
    sheet = &sheets.emplace_back();
    sheet->Name = name;
    return {};
}

Sheet& Workbook::addSheetLike(std::string_view wanted) {
    std::string name = freeSheetName(*this, wanted);
    Sheet& sheet = sheets.emplace_back();
    sheet.Name = std::move(name);
    return sheet;
}

}  // namespace workbook
