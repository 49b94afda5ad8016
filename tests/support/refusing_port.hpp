#pragma once
// A TCP port on the loopback that is bound but never listened on: connecting to it is refused at
// once, so a pool aimed there fails every query without waiting, and no other process can take the
// port while the socket stays open (it does, for the process). Header-only, so that unit tests and
// fuzz targets that link no test support can use it.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

inline unsigned refusingPort() {
    static const unsigned port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::fputs("cannot reserve a refusing port\n", stderr);
            std::exit(1);
        }
        return static_cast<unsigned>(ntohs(address.sin_port));
    }();
    return port;
}

}  // namespace testing_support
