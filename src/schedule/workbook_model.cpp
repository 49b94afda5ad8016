/*
 * Fills the in-memory workbook and refuses bad sheet names before a sheet is added. addSheet
 * checks the new name by itself, then against the sheets already there, and appends only when both
 * checks pass. The error category at the end of the helpers lets a WorkbookError travel as a plain
 * std::error_code.
 */
#include <string_view>

#include "schedule/workbook.hpp"

namespace schedule {
namespace {

// Spreadsheet programs refuse these names, so the sheet is refused when it is added rather than
// when the workbook is saved.
constexpr std::size_t SheetNameMax = 31;
constexpr std::string_view SheetNameForbidden = "[]:*?/\\";

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (binary 10xxxxxx). "Пара"
// takes 8 bytes and counts as 4.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Only A to Z are folded, so "Init" equals "INIT"; all other bytes must match exactly. Folding
// keeps the length, so names of different sizes can be told apart at once.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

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
    // Error categories are compared by address, so every code must refer to this one object.
    static const Category category;
    return category;
}

std::error_code make_error_code(WorkbookError error) noexcept {
    return {static_cast<int>(error), workbookCategory()};
}

void Sheet::setText(SheetRow row, SheetColumn column, std::string text) {
    cells.insert_or_assign({row, column}, std::move(text));
}

std::error_code Workbook::addSheet(std::string_view name, Sheet*& sheet) {
    // The empty test comes first because front() and back() need at least one character.
    if (name.empty() || characters(name) > SheetNameMax ||
        name.find_first_of(SheetNameForbidden) != std::string_view::npos || name.front() == '\'' ||
        name.back() == '\'')
        return WorkbookError::SheetNameInvalid;
    for (const Sheet& other : sheets)
        if (sameName(other.Name, name)) return WorkbookError::SheetNameUsed;
    sheet = &sheets.emplace_back();
    sheet->Name = name;
    return {};
}

}  // namespace schedule
