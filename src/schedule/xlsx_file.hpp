#pragma once
// One XLSX file being written through libxlsxwriter, sheet after sheet. The library runs in its
// constant-memory mode: a row goes to a scratch file as soon as the next one starts, so memory
// stays the same whatever the size of the sheets, and the texts are stored in the cells rather than
// in a table of shared strings. The scratch files go into the folder given (a PrivateFolder), never
// into the system's temporary folder.

#include <string>
#include <system_error>

#include "schedule/workbook.hpp"

struct lxw_workbook;
struct lxw_format;

namespace schedule {

class XlsxFile {
public:
    // Nothing is written to `path` before close(); `scratch` must exist and stay until then.
    XlsxFile(const std::string& path, const std::string& scratch) noexcept;
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // Appends the sheet. Its name is taken as it is (Workbook::addSheet checks names).
    std::error_code add(const Sheet& sheet) noexcept;
    // Writes the file. Errors: WorkbookError::CellTextTooLong or the library's (category "xlsx").
    std::error_code close() noexcept;

private:
    lxw_workbook* book_ = nullptr;
    lxw_format* text_ = nullptr;
    std::error_code failed_;  // the first error; every later call gives it again
};

}  // namespace schedule
