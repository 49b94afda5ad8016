// The edge to libxlsxwriter. It reports every failure as an lxw_error return value (it never
// throws), and writes a workbook's file only once, when the workbook is closed; so each save
// builds a fresh library workbook from our model.

#include <cerrno>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "schedule/private_folder.hpp"
#include "schedule/workbook.hpp"
#include "schedule/xlsx_file.hpp"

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

// In constant-memory mode a row can no longer be written once a later one was started, so the
// sheet goes out row by row: the row's height, its cells left to right, then its merges.
lxw_error writeSheet(lxw_worksheet* sheet, const Sheet& model, lxw_format* text) {
    for (const auto& [column, width] : model.columnWidths)
        if (const lxw_error e = worksheet_set_column(sheet, column, column, width, nullptr)) return e;
    std::multimap<SheetRow, const Merge*> merges;
    for (const Merge& merge : model.merges) merges.emplace(merge.row, &merge);

    auto height = model.rowHeights.begin();
    auto cell = model.cells.begin();
    auto merge = merges.begin();
    for (;;) {
        SheetRow row = 0;
        bool any = false;
        const auto consider = [&](SheetRow r) {
            if (!any || r < row) row = r;
            any = true;
        };
        if (height != model.rowHeights.end()) consider(height->first);
        if (cell != model.cells.end()) consider(cell->first.first);
        if (merge != merges.end()) consider(merge->first);
        if (!any) return LXW_NO_ERROR;

        if (height != model.rowHeights.end() && height->first == row) {
            if (const lxw_error e = worksheet_set_row(sheet, row, height->second, nullptr)) return e;
            ++height;
        }
        for (; cell != model.cells.end() && cell->first.first == row; ++cell) {
            // An empty text is left out: the cell shows blank either way.
            if (cell->second.empty()) continue;
            if (const lxw_error e = worksheet_write_string(sheet, row, cell->first.second, cell->second.c_str(), text))
                return e;
        }
        for (; merge != merges.end() && merge->first == row; ++merge) {
            const Merge& m = *merge->second;
            const auto first = model.cells.find({m.row, m.firstColumn});
            const char* value = first == model.cells.end() ? "" : first->second.c_str();
            if (const lxw_error e = worksheet_merge_range(sheet, m.row, m.firstColumn, m.row, m.lastColumn, value, text))
                return e;
        }
    }
}

}  // namespace

XlsxFile::XlsxFile(const std::string& path, const std::string& scratch) noexcept {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The caller keeps the scratch folder, and so its name, until the workbook is closed.
    options.tmpdir = const_cast<char*>(scratch.c_str());
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) {
        failed_ = fromLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // The subgroup cells hold two lines (A, then B); without wrapping a spreadsheet program shows
    // them run together on one line. The rows are 30 points high, room for two lines.
    text_ = workbook_add_format(book_);
    if (!text_) {
        failed_ = fromLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    format_set_text_wrap(text_);
    format_set_align(text_, LXW_ALIGN_VERTICAL_TOP);
}

XlsxFile::~XlsxFile() {
    // Not closed: nothing was written, only the scratch files exist, and freeing removes them.
    if (book_) lxw_workbook_free(book_);
}

std::error_code XlsxFile::add(const Sheet& sheet) noexcept {
    if (failed_) return failed_;
    lxw_worksheet* added = workbook_add_worksheet(book_, sheet.Name.c_str());
    if (!added) return failed_ = fromLxw(LXW_ERROR_PARAMETER_VALIDATION);
    if (const lxw_error e = writeSheet(added, sheet, text_)) return failed_ = fromLxw(e);
    return {};
}

std::error_code XlsxFile::close() noexcept {
    if (failed_) return failed_;
    const lxw_error e = workbook_close(book_);  // frees the workbook, whatever the result
    book_ = nullptr;
    if (e) return failed_ = fromLxw(e);
    return {};
}

std::error_code saveWorkbook(const Workbook& workbook, const std::string& path) noexcept {
    try {
        // Built in a folder of its own beside the target, so that the rename stays within one file
        // system and is atomic, and no one can have put anything at the name it is built under.
        const auto slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        std::error_code error;
        const auto folder = PrivateFolder::make(parent, "." + base + "-", error);
        if (!folder) return error;
        const std::string built = folder->file(base);
        {
            XlsxFile file(built, folder->path());
            for (const Sheet& sheet : workbook.sheets)
                if ((error = file.add(sheet))) return error;
            if ((error = file.close())) return error;
        }
        if (std::rename(built.c_str(), path.c_str()) != 0) return {errno, std::generic_category()};
        return {};
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

}  // namespace schedule
