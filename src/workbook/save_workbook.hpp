#pragma once
// A workbook saved under a name, whole: built beside the target and renamed over it.

#include <string>
#include <system_error>

#include "workbook/workbook.hpp"

namespace workbook {

// Writes the whole workbook as an XLSX file. The file is built beside `path` under another name
// and renamed over it, so a reader sees the old file or the new one, never half of one; on an
// error the file at `path` is left as it was. Errors: WorkbookError::CellTextTooLong, the XLSX
// writer's own (category "xlsx"), or the system's for the rename.
std::error_code saveWorkbook(const Workbook& workbook, const std::string& path) noexcept;

}  // namespace workbook
