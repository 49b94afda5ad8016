#include "console/write_all.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace console {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would take nothing the next time either.
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace console
