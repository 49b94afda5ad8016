#include "workbook/save_workbook.hpp"

#include <cerrno>
#include <cstdio>
#include <exception>

#include "workbook/private_folder.hpp"
#include "workbook/xlsx_file.hpp"

namespace workbook {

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
