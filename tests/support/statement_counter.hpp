#pragma once
// A TCP relay between one server under test and the test MariaDB that counts the statements the
// server sends: text queries and executions of prepared statements. A test points the server's
// database port at the relay and compares counts before and after a request, which shows how many
// round trips the request cost without touching the database's global state or seeing other
// tests' traffic.
//
// The relay reads the client side of the MySQL protocol: each command is a packet with sequence
// number 0 whose first byte names it. It hides TLS from the server's greeting, so that the stream
// stays readable (test connections are local; the server does not demand TLS).

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class StatementCounter {
public:
    StatementCounter(std::string host, unsigned short port) : host_(std::move(host)), port_(port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        listenPort_ = ntohs(address.sin_port);
        threads_.emplace_back([this] { acceptLoop(); });
    }

    ~StatementCounter() {
        ::shutdown(listener_, SHUT_RDWR);
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
        }
        // Threads are added only under the lock while not stopping; none can appear now.
        for (auto& thread : threads_) thread.join();
        for (const int fd : sockets_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }

    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    // 0 when the relay could not listen.
    unsigned short port() const { return listenPort_; }
    std::uint64_t statements() const { return statements_.load(); }

private:
    static constexpr unsigned char ComQuery = 0x03;
    static constexpr unsigned char ComStmtExecute = 0x17;
    static constexpr std::uint16_t ClientSsl = 0x0800;

    static bool readExact(int fd, unsigned char* out, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::read(fd, out, size);
            if (n <= 0) return false;
            out += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    static bool writeAll(int fd, const unsigned char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // One packet: the 4-byte head (length, sequence number) and its payload.
    static bool readPacket(int fd, std::vector<unsigned char>& packet) {
        packet.resize(4);
        if (!readExact(fd, packet.data(), 4)) return false;
        const std::size_t length = packet[0] | (packet[1] << 8) | (packet[2] << 16);
        packet.resize(4 + length);
        return readExact(fd, packet.data() + 4, length);
    }

    int connectDatabase() const {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) return -1;
        int fd = -1;
        for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(found);
        return fd;
    }

    // Without it, each packet relayed after a small one waits for the peer's delayed ACK (up to
    // 40 ms): a request of a few statements took hundreds of milliseconds longer through the relay.
    static void sendAtOnce(int fd) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void acceptLoop() {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            const int database = connectDatabase();
            sendAtOnce(client);
            if (database >= 0) sendAtOnce(database);
            const std::lock_guard lock(mutex_);
            sockets_.push_back(client);
            if (database < 0 || stopping_) {
                ::shutdown(client, SHUT_RDWR);
                if (database >= 0) ::close(database);
                if (stopping_) return;
                continue;
            }
            sockets_.push_back(database);
            threads_.emplace_back([this, client, database] { fromClient(client, database); });
            threads_.emplace_back([this, client, database] { fromDatabase(database, client); });
        }
    }

    void fromClient(int client, int database) {
        std::vector<unsigned char> packet;
        while (readPacket(client, packet)) {
            const bool command = packet[3] == 0 && packet.size() > 4;
            if (command && (packet[4] == ComQuery || packet[4] == ComStmtExecute)) ++statements_;
            if (!writeAll(database, packet.data(), packet.size())) break;
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(database, SHUT_RDWR);
    }

    void fromDatabase(int database, int client) {
        std::vector<unsigned char> greeting;
        if (readPacket(database, greeting)) {
            hideTls(greeting);
            if (writeAll(client, greeting.data(), greeting.size())) {
                std::array<unsigned char, 16384> buffer;
                for (;;) {
                    const ssize_t n = ::read(database, buffer.data(), buffer.size());
                    if (n <= 0 || !writeAll(client, buffer.data(), static_cast<std::size_t>(n))) break;
                }
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(database, SHUT_RDWR);
    }

    // Greeting (protocol 10): version, server version text and its NUL, thread id (4 bytes), the
    // first 8 bytes of the scramble, a filler byte, then the low 16 capability bits.
    static void hideTls(std::vector<unsigned char>& greeting) {
        if (greeting.size() < 5 || greeting[4] != 10) return;
        std::size_t at = 5;
        while (at < greeting.size() && greeting[at] != 0) ++at;
        at += 1 + 4 + 8 + 1;
        if (at + 1 >= greeting.size()) return;
        greeting[at] &= static_cast<unsigned char>(~(ClientSsl & 0xff));
        greeting[at + 1] &= static_cast<unsigned char>(~(ClientSsl >> 8));
    }

    std::string host_;
    unsigned short port_;
    int listener_ = -1;
    unsigned short listenPort_ = 0;
    std::atomic<std::uint64_t> statements_{0};
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
};

}  // namespace testing_support
