#pragma once
// Workbooks built for a reply rather than saved under a name: nothing of them outlives the call.

#include <functional>
#include <string>
#include <system_error>

#include "workbook/workbook.hpp"
#include "workbook/xlsx_file.hpp"

namespace workbook {

// The whole workbook as the bytes of an XLSX file, built in a PrivateFolder under `scratchParent`
// that is gone when this returns. The sheets are held whole until the end rather than streamed,
// so that a workbook of many small sheets keeps no scratch file open per sheet. Errors: as
// saveWorkbook's, the system's for the folder, std::errc::io_error when the file cannot be read back.
std::error_code workbookBytes(const Workbook& workbook, const std::string& scratchParent, std::string& bytes) noexcept;

// A workbook built for a reply rather than saved under a name: `fill` adds the sheets to a file
// made in a PrivateFolder under `scratchParent`, whose bytes are answered; nothing of it outlives the
// call. Errors: fill's, the writer's, the system's for the folder, std::errc::io_error when the
// file cannot be read back.
std::error_code xlsxBytes(const std::string& scratchParent, bool streamed,
                          const std::function<std::error_code(XlsxFile&)>& fill, std::string& bytes) noexcept;

}  // namespace workbook
