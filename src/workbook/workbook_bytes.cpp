// Workbooks built for a reply rather than saved under a name: nothing of them outlives the call.

#include <exception>

#include "files/read_whole.hpp"
#include "workbook/private_folder.hpp"
#include "workbook/workbook.hpp"
#include "workbook/xlsx_file.hpp"

namespace workbook {
namespace {

// The built file, or empty text when it cannot be read back whole for any reason.
std::string readBack(const std::string& path) noexcept {
    try {
        return files::readWhole(path).valueOr(std::string());
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace

std::error_code xlsxBytes(const std::string& scratchParent, bool streamed,
                          const std::function<std::error_code(XlsxFile&)>& fill, std::string& bytes) noexcept {
    try {
        std::error_code error;
        const auto folder = PrivateFolder::make(scratchParent, "timetable-xlsx-", error);
        if (!folder) return error;
        const std::string path = folder->file("workbook.xlsx");
        {
            XlsxFile file(path, folder->path(), streamed);
            if ((error = fill(file))) return error;
            if ((error = file.close())) return error;
        }
        bytes = readBack(path);
        // A workbook is never empty: no bytes means the file could not be read back.
        if (bytes.empty()) return std::make_error_code(std::errc::io_error);
        return {};
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

std::error_code workbookBytes(const Workbook& workbook, const std::string& scratchParent, std::string& bytes) noexcept {
    return xlsxBytes(scratchParent, false, [&](XlsxFile& file) {
        for (const Sheet& sheet : workbook.sheets)
            if (const std::error_code error = file.add(sheet)) return error;
        return std::error_code();
    }, bytes);
}

}  // namespace workbook
