#include "files/read_whole.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

outcome::Result<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return outcome::fail(path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        return outcome::fail(path + ": not a regular file");
    }
    std::string text;
    // The size is only a hint (files under /proc report 0, and a file may grow while it is read),
    // but for the usual file it makes the whole read one allocation: a workbook read back may be
    // tens of megabytes.
    if (info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int cause = errno;
            ::close(fd);
            return outcome::fail(path + ": " + std::strerror(cause));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace files
