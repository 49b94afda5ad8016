#pragma once
// The debug workbook that Generator::Template writes while it generates a week: "Init" first, then
// a sheet of each day as it is generated (day_sheet.hpp), saved after each.

#include <optional>
#include <string>

#include "workbook/workbook.hpp"

namespace schedule {

// A workbook holding one empty sheet "Init", already saved to the path; no workbook and an empty
// path when the sheet could not be added or the file not saved.
struct CreatedXLSX {
    std::optional<workbook::Workbook> workbook;
    std::string path;
};
CreatedXLSX CreateXLSX(const std::string& path) noexcept;

}  // namespace schedule
