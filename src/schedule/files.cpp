#include "schedule/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <exception>
#include <unistd.h>

namespace schedule {
namespace {

constexpr std::size_t ReadChunk = std::size_t{1} << 20;
constexpr std::size_t ProbeChunk = 4096;

}  // namespace

std::string readFile(const std::string& path) noexcept {
    std::string text;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return text;
    try {
        // The file's size, when known, sizes the buffer at once: one read fills it and one more
        // sees the end, instead of zero-filling a large chunk for a small file. The size is only a
        // hint: a file that grows or shrinks meanwhile is read to its real end all the same.
        struct stat status{};
        const bool sized = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
        std::size_t chunk = sized ? static_cast<std::size_t>(status.st_size) + 1 : ReadChunk;
        for (;;) {
            const std::size_t had = text.size();
            text.resize(had + chunk);
            const ssize_t n = ::read(file, text.data() + had, chunk);
            // A signal is not a read error; the read is made again.
            if (n < 0 && errno == EINTR) {
                text.resize(had);
                continue;
            }
            // A read that failed contributes nothing, and ends the reading like the end of file.
            text.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
            if (n <= 0) break;
            // A short read most likely reached the end: the read that confirms it needs little room.
            chunk = static_cast<std::size_t>(n) < chunk ? ProbeChunk : ReadChunk;
        }
    } catch (const std::exception&) {
        // A file too large to hold reads like one that cannot be read.
        text = std::string();
    }
    ::close(file);
    return text;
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
