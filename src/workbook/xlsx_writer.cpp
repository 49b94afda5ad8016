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

#include "workbook/private_folder.hpp"
#include "workbook/workbook.hpp"
#include "workbook/xlsx_file.hpp"
#include "workbook/xml_text.hpp"

namespace workbook {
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

// Only what differs from a spreadsheet program's defaults is written, so a sheet that sets nothing
// comes out as it did before sheets could be printed.
lxw_error applyPrintSetup(lxw_worksheet* sheet, const PrintSetup& print) {
    if (print.landscape) worksheet_set_landscape(sheet);
    if (print.paper) worksheet_set_paper(sheet, print.paper);
    if (print.fitToWidth) worksheet_fit_to_pages(sheet, 1, 0);
    if (print.repeatFirst <= print.repeatLast) return worksheet_repeat_rows(sheet, print.repeatFirst, print.repeatLast);
    return LXW_NO_ERROR;
}

// In constant-memory mode a row can no longer be written once a later one was started, so the
// sheet goes out row by row: the row's height, its cells left to right, then its merges. Every text
// goes out without what XML cannot hold (xml_text.hpp): names come from texts that any client
// may have written, and one such character would make the whole file unreadable.
template <class Format>
lxw_error writeSheet(lxw_worksheet* sheet, const Sheet& model, Format formatOf) {
    const auto styleAt = [&](std::pair<SheetRow, SheetColumn> at) {
        const auto found = model.styles.find(at);
        return found == model.styles.end() ? CellStyle::Text : found->second;
    };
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
            const CellStyle style = styleAt(cell->first);
            lxw_format* format = formatOf(style);
            if (!format) return LXW_ERROR_MEMORY_MALLOC_FAILED;
            // An empty plain text is left out: the cell shows blank either way. A blank of another
            // style is written, for its frame.
            if (cell->second.empty()) {
                if (style == CellStyle::Text) continue;
                if (const lxw_error e = worksheet_write_blank(sheet, row, cell->first.second, format)) return e;
                continue;
            }
            const std::string text = xmlClean(cell->second);
            if (const lxw_error e = worksheet_write_string(sheet, row, cell->first.second, text.c_str(), format))
                return e;
        }
        for (; merge != merges.end() && merge->first == row; ++merge) {
            const Merge& m = *merge->second;
            const auto first = model.cells.find({m.row, m.firstColumn});
            const std::string value = first == model.cells.end() ? "" : xmlClean(first->second);
            lxw_format* format = formatOf(styleAt({m.row, m.firstColumn}));
            if (!format) return LXW_ERROR_MEMORY_MALLOC_FAILED;
            if (const lxw_error e = worksheet_merge_range(sheet, m.row, m.firstColumn, m.row, m.lastColumn, value.c_str(), format))
                return e;
        }
    }
}

}  // namespace

XlsxFile::XlsxFile(const std::string& path, const std::string& scratch, bool streamed) noexcept {
    lxw_workbook_options options{};
    options.constant_memory = streamed ? LXW_TRUE : LXW_FALSE;
    // The caller keeps the scratch folder, and so its name, until the workbook is closed.
    options.tmpdir = const_cast<char*>(scratch.c_str());
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) {
        failed_ = fromLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // The plain format is made at once, as it always was, so that a workbook of plain sheets keeps
    // its bytes.
    if (!format(CellStyle::Text)) failed_ = fromLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
}

lxw_format* XlsxFile::format(CellStyle style) noexcept {
    lxw_format*& made = formats_[static_cast<std::size_t>(style)];
    if (made) return made;
    made = workbook_add_format(book_);
    if (!made) return nullptr;
    // A cell of several lines would show them run together on one line without wrapping.
    if (style != CellStyle::Heading) format_set_text_wrap(made);
    switch (style) {
        case CellStyle::Text: format_set_align(made, LXW_ALIGN_VERTICAL_TOP); break;
        case CellStyle::Heading:
            format_set_bold(made);
            format_set_font_size(made, 12);
            break;
        case CellStyle::Header:
            format_set_bold(made);
            format_set_align(made, LXW_ALIGN_CENTER);
            format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(made, LXW_BORDER_THIN);
            break;
        case CellStyle::Framed:
            format_set_align(made, LXW_ALIGN_VERTICAL_TOP);
            format_set_border(made, LXW_BORDER_THIN);
            break;
    }
    return made;
}

XlsxFile::~XlsxFile() {
    // Not closed: nothing was written, only the scratch files exist, and freeing removes them.
    if (book_) lxw_workbook_free(book_);
}

std::error_code XlsxFile::add(const Sheet& sheet) noexcept {
    if (failed_) return failed_;
    lxw_worksheet* added = workbook_add_worksheet(book_, sheet.Name.c_str());
    if (!added) return failed_ = fromLxw(LXW_ERROR_PARAMETER_VALIDATION);
    if (const lxw_error e = applyPrintSetup(added, sheet.print)) return failed_ = fromLxw(e);
    if (const lxw_error e = writeSheet(added, sheet, [this](CellStyle style) { return format(style); }))
        return failed_ = fromLxw(e);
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

}  // namespace workbook
