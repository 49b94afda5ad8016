#include "schedule/formats/files.hpp"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "files/read_whole.hpp"

namespace schedule {

// The project's one whole-file reader decides what counts as unreadable (a file that cannot be
// opened or read, or is no regular file); here every such case, and a file too large to hold,
// reads as empty text.
std::string readFile(const std::string& path) noexcept {
    try {
        return files::readWhole(path).valueOr(std::string());
    } catch (const std::exception&) {
        return std::string();
    }
}

std::error_code writeFile(const std::string& path, std::string_view text) noexcept {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return std::error_code(errno, std::generic_category());
    while (!text.empty()) {
        const ssize_t n = ::write(file, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(file);
    return {};
}

}  // namespace schedule
