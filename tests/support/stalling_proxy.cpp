/*
 * Relays TCP connections through a single thread that polls the listener, both sockets of each
 * pair and a wake pipe. stall() and resume() set a flag that relay() reads when it builds its poll
 * list and again before it moves bytes. The pipe gets the thread out of a poll that has no time
 * limit, and the mutex makes stall() wait for a pass under way. Only the relay thread touches the
 * pairs until the destructor has joined it.
 */
#include "stalling_proxy.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

namespace {

int connectTo(const std::string& host, unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton takes a numeric IPv4 address only, so a host name such as "localhost" ends in -1
    // here.
    if (fd < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

StallingProxy::StallingProxy(std::string host, unsigned short port) : host_(std::move(host)), target_(port) {
    int pipeEnds[2];
    // Non-blocking matters at both ends: relay() empties the pipe until read() fails, and wake()
    // must not hang on a full pipe.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    // Set only once the socket listens and its port is known, so listening() is true only for a
    // usable proxy. The thread starts last because it reads these members.
    listener_ = fd;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { relay(); });
}

StallingProxy::~StallingProxy() {
    // Set before the wake: a thread woken first could find the flag still false and go back into
    // poll(), and join() would never return.
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    for (const Pair& pair : pairs_) {
        ::close(pair.client);
        ::close(pair.upstream);
    }
    for (int fd : {listener_, wakeRead_, wakeWrite_})
        if (fd >= 0) ::close(fd);
}

void StallingProxy::stall() {
    // relay() holds this mutex for a whole pass and checks the flag again after taking it, so no
    // pass that moves bytes can begin after this returns.
    const std::lock_guard waitForChunk(moving_);
    stalled_ = true;
}

void StallingProxy::resume() {
    stalled_ = false;
    // While stalled, poll() watches the pipe alone; without this byte the held data would stay
    // where it is.
    wake();
}

void StallingProxy::wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &byte, 1);
}

bool StallingProxy::forward(int from, int to) {
    char buffer[65536];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
    // Nothing to read just now is no reason to close the pair. A result of 0 means the peer has
    // ended its side, and the next line then gives false.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return n > 0 && writeAll(to, buffer, static_cast<std::size_t>(n));
}

void StallingProxy::relay() {
    while (!stopping_) {
        std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}};
        // Left out while stalled, since sockets with unread data would make poll() return at once,
        // over and over. The data waits in the kernel's buffers.
        if (!stalled_) {
            watched.push_back({listener_, POLLIN, 0});
            for (const Pair& pair : pairs_) {
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.upstream, POLLIN, 0});
            }
        }
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
        if (watched[0].revents != 0) {
            char drained[64];
            while (::read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        const std::lock_guard moving(moving_);
        // The size check covers a resume() during poll(): the flag is clear again, but the list
        // holds only the pipe and has no watched[1].
        if (stalled_ || watched.size() == 1) continue;  // stalled while poll waited, or was stalled
        if (watched[1].revents != 0) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int upstream = client >= 0 ? connectTo(host_, target_) : -1;
            if (upstream >= 0) pairs_.push_back({client, upstream});
            else if (client >= 0) ::close(client);
        }
        // The pairs watched are the first ones of pairs_: one accepted above comes after them.
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const Pair& pair = pairs_[i];
            bool open = true;
            // Pair i sits at 2 + 2i and 3 + 2i, after the pipe and the listener. With two pairs
            // watched the list has 6 entries: i = 1 uses 4 and 5, while a pair just accepted, i =
            // 2, would need 7 and is kept untouched until the next pass.
            if (2 + 2 * i + 1 < watched.size()) {
                if (watched[2 + 2 * i].revents != 0) open = forward(pair.client, pair.upstream);
                if (open && watched[3 + 2 * i].revents != 0) open = forward(pair.upstream, pair.client);
            }
            if (open) kept.push_back(pair);
            else {
                ::close(pair.client);
                ::close(pair.upstream);
            }
        }
        pairs_ = std::move(kept);
    }
}

}  // namespace testing_support
