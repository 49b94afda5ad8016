// Where the server listens: on one address when told, and on a socket handed over by a service
// manager, which keeps it open across restarts so that a client arriving between two servers
// waits for the next one instead of being refused.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "http/inherited_listener.hpp"
#include "http/server.hpp"
#include "raw_connection.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::RawConnection;

// A server answering "served" on /, run on a thread of its own until destroyed.
class Running {
public:
    explicit Running(http::ServerOptions options = {}) {
        router_.handle("/", [](http::Response& res, const http::Request&) { res.body = "served"; });
        options.workerThreads = 1;
        server_ = std::make_unique<http::Server>(router_, options);
    }
    ~Running() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    http::Server& server() { return *server_; }
    void run() {
        thread_ = std::thread([this] { (void)server_->run(); });
    }
    void stopGracefully() {
        server_->stopGracefully(5s);
        thread_.join();
    }

private:
    http::Router router_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
};

const std::string Get = "GET / HTTP/1.1\r\nHost: t\r\n\r\n";

bool answers(unsigned short port, const char* host = "127.0.0.1") {
    RawConnection client(port, host);
    return client.connected() && client.send(Get) && client.receive().body == "served";
}

// A listening socket on the loopback, as a service manager makes it; closed with the object.
class ManagersSocket {
public:
    ManagersSocket() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(address.sin_port);
    }
    ~ManagersSocket() { ::close(fd_); }
    // What each server is given: its own descriptor of the one socket.
    int handOver() const { return ::dup(fd_); }
    unsigned short port() const { return port_; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

TEST(HandedOverSocket, IsTakenOnlyWhenMeantForThisProcess) {
    const struct {
        std::optional<std::string_view> pid, fds;
        std::optional<int> socket;
    } cases[] = {
        {"4242", "1", 3},
        {"4242", "2", 3},  // the first is the one the socket unit lists
        {"4241", "1", std::nullopt},  // inherited from a parent that was the one activated
        {"4242", "0", std::nullopt},
        {std::nullopt, "1", std::nullopt},
        {"4242", std::nullopt, std::nullopt},
        {"4242x", "1", std::nullopt},
        {"4242", "one", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::handedOverSocket(c.pid, c.fds, 4242), c.socket)
            << c.pid.value_or("(none)") << " " << c.fds.value_or("(none)");
}

TEST(HandedOverSocket, ClientsBetweenTwoServersWaitForTheNext) {
    const ManagersSocket socket;
    auto first = std::make_unique<Running>();
    const auto adopted = first->server().adopt(socket.handOver());
    ASSERT_TRUE(adopted) << adopted.reason();
    EXPECT_EQ(first->server().port(), socket.port());
    EXPECT_EQ(first->server().localAddress(), "127.0.0.1:" + std::to_string(socket.port()));
    first->run();
    ASSERT_TRUE(answers(socket.port()));
    first->stopGracefully();
    first.reset();

    // No server now: the connection is queued on the manager's socket, its request waiting.
    RawConnection between(socket.port());
    ASSERT_TRUE(between.connected()) << "refused while the manager holds the socket";
    ASSERT_TRUE(between.send(Get));

    Running second;
    ASSERT_TRUE(second.server().adopt(socket.handOver()));
    second.run();
    const auto reply = between.receive(5s);
    ASSERT_FALSE(reply.closedWithoutReply);
    EXPECT_EQ(reply.body, "served");
}

TEST(HandedOverSocket, MustBeAListeningTcpSocket) {
    const int unbound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    for (const int fd : {unbound, pair[0], -1}) {
        Running server;
        const auto adopted = server.server().adopt(fd);
        ASSERT_FALSE(adopted);
        EXPECT_EQ(adopted.reason(), "listen tcp descriptor " + std::to_string(fd) + ": not a listening TCP socket");
    }
    ::close(unbound);
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(ListenAddress, BindsThatAddressOnly) {
    // Every 127.x.x.x address reaches the loopback: one bound to 127.0.0.1 alone refuses 127.0.0.2.
    http::ServerOptions loopback;
    loopback.listenAddress = "127.0.0.1";
    Running bound(loopback);
    ASSERT_TRUE(bound.server().listen("0"));
    EXPECT_EQ(bound.server().localAddress(), "127.0.0.1:" + std::to_string(bound.server().port()));
    bound.run();
    EXPECT_TRUE(answers(bound.server().port(), "127.0.0.1"));
    EXPECT_FALSE(RawConnection(bound.server().port(), "127.0.0.2").connected());

    // The port taken on that address: the failure names it.
    Running second(loopback);
    const auto taken = second.server().listen(std::to_string(bound.server().port()));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.reason(), "listen tcp 127.0.0.1:" + std::to_string(bound.server().port()) +
                                  ": bind: Address already in use");

    Running everywhere;
    ASSERT_TRUE(everywhere.server().listen("0"));
    everywhere.run();
    EXPECT_TRUE(answers(everywhere.server().port(), "127.0.0.2"));

    http::ServerOptions wrong;
    wrong.listenAddress = "localhost";
    Running refused(wrong);
    const auto listening = refused.server().listen("8080");
    ASSERT_FALSE(listening);
    EXPECT_EQ(listening.reason(), "listen tcp localhost:8080: not an IP address");
}

}  // namespace
