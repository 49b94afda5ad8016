#include "http/open_beneath.hpp"

#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace http {

namespace {

int retryOnInterrupt(auto call) {
    int fd;
    do fd = call();
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Where the descriptor's file really is, links resolved, as the kernel names it.
std::optional<std::string> realPath(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string out(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), out.data(), out.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < out.size()) {
            out.resize(static_cast<std::size_t>(n));
            return out;
        }
        out.resize(out.size() * 2);
    }
}

bool isWithin(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

}  // namespace

OpenFile openTreeRoot(const std::string& root, int& error) {
    const int fd = retryOnInterrupt([&] { return ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    error = fd < 0 ? errno : 0;
    return OpenFile(fd);
}

OpenFile openBeneath(int rootFd, std::string_view relative, int flags, int& error) {
#ifdef SYS_openat2
    const std::string name(relative.empty() ? "." : relative);
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = retryOnInterrupt([&] {
        return static_cast<int>(::syscall(SYS_openat2, rootFd, name.c_str(), &how, sizeof how));
    });
    if (fd >= 0) {
        error = 0;
        return OpenFile(fd);
    }
    // EXDEV: an absolute link, or one that leaves and may come back ("../static/x"), which only
    // the real path can judge. ENOSYS (and EPERM from some container filters): no openat2.
    // EAGAIN: the kernel could not rule out a race on "..", and asks to try again.
    if (errno != EXDEV && errno != ENOSYS && errno != EPERM && errno != EAGAIN) {
        error = errno;
        return OpenFile();
    }
#endif
    return openBeneathChecked(rootFd, relative, flags, error);
}

OpenFile openBeneathChecked(int rootFd, std::string_view relative, int flags, int& error) {
    const std::string name(relative.empty() ? "." : relative);
    OpenFile found(retryOnInterrupt([&] { return ::openat(rootFd, name.c_str(), O_PATH | O_CLOEXEC); }));
    if (found.fd() < 0) {
        error = errno;
        return OpenFile();
    }
    const auto root = realPath(rootFd);
    const auto path = realPath(found.fd());
    if (!root || !path) {
        error = EIO;
        return OpenFile();
    }
    if (!isWithin(*path, *root)) {
        error = EXDEV;
        return OpenFile();
    }
    if ((flags & O_PATH) != 0) {
        error = 0;
        return found;
    }
    // Opening the descriptor's own /proc entry opens the very file found, whatever happened to
    // the name since.
    const std::string self = "/proc/self/fd/" + std::to_string(found.fd());
    const int fd = retryOnInterrupt([&] { return ::open(self.c_str(), flags | O_CLOEXEC); });
    error = fd < 0 ? errno : 0;
    return OpenFile(fd);
}

}  // namespace http
