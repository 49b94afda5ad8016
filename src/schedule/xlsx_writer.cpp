// The edge to libxlsxwriter. It reports every failure as an lxw_error return value (it never
// throws), and writes a workbook's file only once, when the workbook is closed; so each save
// builds a fresh library workbook from our model.

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include <xlsxwriter.h>

#include "schedule/workbook.hpp"

namespace schedule {
namespace {

class XlsxCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "xlsx"; }
    std::string message(int value) const override { return lxw_strerror(static_cast<lxw_error>(value)); }
};

std::error_code fromLxw(lxw_error error) {
    static const XlsxCategory category;
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) return WorkbookError::CellTextTooLong;
    return {static_cast<int>(error), category};
}

// Beside the target, so that the rename stays within one file system and is atomic. The process
// id and a counter keep concurrent saves, here and in other processes, apart.
std::string siblingPath(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
}

lxw_error writeSheet(lxw_worksheet* sheet, const Sheet& model, lxw_format* text) {
    for (const auto& [column, width] : model.columnWidths)
        if (const lxw_error e = worksheet_set_column(sheet, column, column, width, nullptr)) return e;
    for (const auto& [row, height] : model.rowHeights)
        if (const lxw_error e = worksheet_set_row(sheet, row, height, nullptr)) return e;
    for (const auto& [at, cell] : model.cells) {
        // An empty text is left out: the cell shows blank either way.
        if (cell.empty()) continue;
        if (const lxw_error e = worksheet_write_string(sheet, at.first, at.second, cell.c_str(), text)) return e;
    }
    for (const Merge& merge : model.merges) {
        const auto first = model.cells.find({merge.row, merge.firstColumn});
        const char* value = first == model.cells.end() ? "" : first->second.c_str();
        if (const lxw_error e = worksheet_merge_range(sheet, merge.row, merge.firstColumn, merge.row,
                                                      merge.lastColumn, value, text))
            return e;
    }
    return LXW_NO_ERROR;
}

// Fills a library workbook from the model; the caller closes or frees it.
lxw_error fill(lxw_workbook* book, const Workbook& model) {
    // The subgroup cells hold two lines (A, then B); without wrapping a spreadsheet program shows
    // them run together on one line. The rows are 30 points high, room for two lines.
    lxw_format* text = workbook_add_format(book);
    if (!text) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_text_wrap(text);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    for (const Sheet& sheetModel : model.sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheetModel.Name.c_str());
        if (!sheet) return LXW_ERROR_PARAMETER_VALIDATION;
        if (const lxw_error e = writeSheet(sheet, sheetModel, text)) return e;
    }
    return LXW_NO_ERROR;
}

}  // namespace

std::error_code saveWorkbook(const Workbook& workbook, const std::string& path) noexcept {
    try {
        const std::string temporary = siblingPath(path);
        lxw_workbook_options options{};
        lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
        if (!book) return fromLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (const lxw_error e = fill(book, workbook)) {
            // Nothing has been written yet: the file is created only by workbook_close.
            lxw_workbook_free(book);
            return fromLxw(e);
        }
        if (const lxw_error e = workbook_close(book)) {
            ::unlink(temporary.c_str());
            return fromLxw(e);
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            const std::error_code failure(errno, std::generic_category());
            ::unlink(temporary.c_str());
            return failure;
        }
        return {};
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

}  // namespace schedule
