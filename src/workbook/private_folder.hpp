#pragma once
// A folder of this process's own for files that must never be found at a name someone else could
// guess: mkdtemp gives it a random name and mode 0700, so no other user can enter it, list it, or
// plant a link in it for us to write through. Removed, with whatever is in it, when the object goes.
//
//     std::error_code error;
//     auto folder = workbook::PrivateFolder::make("/tmp", "timetable-xlsx-", error);
//     if (folder) write(folder->file("book.xlsx"));   // gone with `folder`

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace workbook {

class PrivateFolder {
public:
    // A new folder in `parent` named `prefix` and six random characters; nothing and the system's
    // error when it cannot be made.
    static std::optional<PrivateFolder> make(const std::string& parent, std::string_view prefix,
                                             std::error_code& error) noexcept;

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::string& path() const noexcept { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    explicit PrivateFolder(std::string path) noexcept : path_(std::move(path)) {}
    void remove() noexcept;

    std::string path_;  // empty once moved from
};

// The folder for scratch files: $TMPDIR when set and not empty, else /tmp.
std::string scratchParent();

}  // namespace workbook
