#pragma once
// A workbook the server answered, read back by openpyxl through tests/xlsx/check_workbook.py (Debian's
// python3, for which python3-openpyxl is installed) and held to a set of expectations.

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server_process.hpp"

namespace testing_support {

// "" when the workbook meets the expectations, else what the checker printed. Its files go into
// `dir` (the server's working directory will do).
inline std::string checkWorkbook(const std::filesystem::path& dir, const std::string& workbook,
                                 const boost::json::object& expectations) {
    static const std::string python = "/usr/bin/python3";
    static const std::string checker = std::string(TIMETABLE_SOURCE_DIR) + "/tests/xlsx/check_workbook.py";
    const std::filesystem::path file = dir / "workbook.xlsx", expect = dir / "expect.json", out = dir / "check.out";
    writeFile(file, workbook);
    writeFile(expect, boost::json::serialize(expectations));
    const std::string command =
        python + " " + checker + " '" + file.string() + "' '" + expect.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string printed = readFile(out);
    if (status == 0) return "";
    return printed.empty() ? "checker failed with status " + std::to_string(status) : printed;
}

// "" when LibreOffice prints every pair row of every sheet with all its cells' lines inside that
// row (tests/xlsx/check_pdf_rows.py: libreoffice --convert-to pdf, then pdftotext -bbox), else what
// the checker printed. Its files go into `dir`.
inline std::string checkPrintedRows(const std::filesystem::path& dir, const std::string& workbook) {
    static const std::string python = "/usr/bin/python3";
    static const std::string checker = std::string(TIMETABLE_SOURCE_DIR) + "/tests/xlsx/check_pdf_rows.py";
    const std::filesystem::path scratch = dir / "printed", file = scratch / "workbook.xlsx", out = dir / "printed.out";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    writeFile(file, workbook);
    const std::string command =
        python + " " + checker + " '" + file.string() + "' '" + scratch.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string printed = readFile(out);
    if (status == 0) return "";
    return printed.empty() ? "checker failed with status " + std::to_string(status) : printed;
}

}  // namespace testing_support
