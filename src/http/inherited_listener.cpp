/*
 * Checks the environment for a listening socket passed in by the service manager and claims it for
 * this process. handedOverSocket decides from plain values, while takeHandedOverSocket reads and
 * then clears the environment, so a second call finds nothing.
 */
#include "http/inherited_listener.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

namespace http {

namespace {

constexpr int FirstHandedOver = 3;  // SD_LISTEN_FDS_START

std::optional<long> number(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    long value = 0;
    const auto end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, value);
    // The whole text must be a number: for "3x" parsing stops at the x and the value is refused.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<std::string_view> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string_view(value);
}

}  // namespace

std::optional<int> handedOverSocket(std::optional<std::string_view> listenPid,
                                    std::optional<std::string_view> listenFds, pid_t self) {
    const auto pid = number(listenPid);
    const auto count = number(listenFds);
    if (!pid || *pid != static_cast<long>(self) || !count || *count < 1) return std::nullopt;
    return FirstHandedOver;
}

std::optional<int> takeHandedOverSocket() {
    // Must run before the removals, since the views point into the environment itself.
    const auto socket = handedOverSocket(variable("LISTEN_PID"), variable("LISTEN_FDS"), ::getpid());
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    if (socket) {
        const int flags = ::fcntl(*socket, F_GETFD);
        if (flags >= 0) ::fcntl(*socket, F_SETFD, flags | FD_CLOEXEC);
    }
    return socket;
}

}  // namespace http
