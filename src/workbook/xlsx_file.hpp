#pragma once
// One XLSX file being written through libxlsxwriter, sheet after sheet. Streamed (the default),
// the library runs in its constant-memory mode: a row goes to a scratch file as soon as the next
// one starts, so memory stays the same whatever the size of the sheets, and the texts are stored in
// the cells rather than in a table of shared strings; but every sheet keeps its scratch file open
// until the end. Not streamed, the sheets are held in memory until close(), which suits many small
// sheets. The scratch files go into the folder given (a PrivateFolder), never into the system's
// temporary folder.

#include <array>
#include <functional>
#include <string>
#include <system_error>

#include "workbook/workbook.hpp"

struct lxw_workbook;
struct lxw_format;

namespace workbook {

class XlsxFile {
public:
    // Nothing is written to `path` before close(); `scratch` must exist and stay until then.
    XlsxFile(const std::string& path, const std::string& scratch, bool streamed = true) noexcept;
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // Appends the sheet. Its name is taken as it is (Workbook::addSheet checks names).
    std::error_code add(const Sheet& sheet) noexcept;
    // Writes the file. Errors: WorkbookError::CellTextTooLong or the library's (category "xlsx").
    std::error_code close() noexcept;

private:
    // The format of a style, made when a sheet first uses it: a workbook holds only the formats
    // its sheets use. Null when it could not be made.
    lxw_format* format(CellStyle style) noexcept;

    lxw_workbook* book_ = nullptr;
    std::array<lxw_format*, CellStyles> formats_{};
    std::error_code failed_;  // the first error; every later call gives it again
};

// A workbook built for a reply rather than saved under a name: `fill` adds the sheets to a file
// made in a PrivateFolder under `scratchParent`, whose bytes are answered; nothing of it outlives the
// call. Errors: fill's, the writer's, the system's for the folder, std::errc::io_error when the
// file cannot be read back.
std::error_code xlsxBytes(const std::string& scratchParent, bool streamed,
                          const std::function<std::error_code(XlsxFile&)>& fill, std::string& bytes) noexcept;

}  // namespace workbook
