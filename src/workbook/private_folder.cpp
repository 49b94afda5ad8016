/*
 * Makes a uniquely named scratch directory and ties its life to one object. The path doubles as
 * the ownership mark: make fills it, a move hands it over and empties the source, and remove, run
 * by the destructor and by move assignment, does nothing once it is empty.
 */
#include "workbook/private_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

namespace workbook {

std::optional<PrivateFolder> PrivateFolder::make(const std::string& parent, std::string_view prefix,
                                                 std::error_code& error) noexcept {
    try {
        std::string pattern = parent + "/" + std::string(prefix) + "XXXXXX";
        // mkdtemp overwrites the six X's in place, so pattern holds the real name afterwards.
        if (!::mkdtemp(pattern.data())) {
            error = {errno, std::generic_category()};
            return std::nullopt;
        }
        error.clear();
        return PrivateFolder(std::move(pattern));
    } catch (const std::exception&) {
        error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

// A moved-from std::string has an unspecified value, so it is cleared explicitly; otherwise two
// objects could remove the same folder.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

PrivateFolder::~PrivateFolder() { remove(); }

// Only this process writes here, and only plain files; an entry is unlinked, never followed.
void PrivateFolder::remove() noexcept {
    if (path_.empty()) return;
    // O_NOFOLLOW makes the open fail if the path's last part is a symbolic link, so no files
    // behind a link are unlinked.
    const int folder = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        if (DIR* listing = ::fdopendir(folder)) {
            while (const dirent* entry = ::readdir(listing)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") ::unlinkat(folder, entry->d_name, 0);
            }
            ::closedir(listing);  // closes `folder` too
        } else {
            ::close(folder);
        }
    }
    ::rmdir(path_.c_str());
    path_.clear();
}

std::string scratchParent() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

}  // namespace workbook
