// Connections of clients that stall are closed once their step's time is up; clients that keep a
// connection between requests, and handlers that take their time, are not cut off. The server
// runs in-process with short times so that each case takes about a second.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "http/server.hpp"
#include "raw_connection.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::RawConnection;

constexpr auto Idle = 1200ms;
constexpr auto Step = 250ms;  // head, body and each write
constexpr std::size_t BigAnswer = 32 * 1024 * 1024;

const std::string Request = "GET /fast HTTP/1.1\r\nHost: t\r\n\r\n";

class Timeouts : public testing::Test {
protected:
    void SetUp() override {
        router_.handle("/fast", [](http::Response& res, const http::Request&) { res.body = "fast"; });
        router_.handle("/slow", [](http::Response& res, const http::Request&) {
            std::this_thread::sleep_for(3 * Step);
            res.body = "slow";
        });
        router_.handle("/big", [](http::Response& res, const http::Request&) { res.body.assign(BigAnswer, 'b'); });
        router_.handle("/upload", [](http::Response& res, const http::Request& req) {
            res.body = std::to_string(req.body.size());
        });
        http::ServerOptions options;
        options.workerThreads = 2;
        options.timeouts = {Idle, Step, Step, Step};
        server_ = std::make_unique<http::Server>(router_, options);
        const auto listening = server_->listen("0");
        ASSERT_TRUE(listening) << listening.reason();
        thread_ = std::thread([this] { (void)server_->run(); });
    }

    void TearDown() override {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    RawConnection connect() const {
        RawConnection c(server_->port());
        EXPECT_TRUE(c.connected());
        return c;
    }

    http::Router router_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
};

TEST_F(Timeouts, StalledClientsAreClosedWithoutAnAnswer) {
    const struct {
        const char* name;
        std::string sent;
        std::chrono::milliseconds within;
    } cases[] = {
        {"silent since connecting", "", Idle + 1000ms},
        {"head begun, never finished", "GET /fast HT", Step + 600ms},
        {"a byte short of the head", Request.substr(0, Request.size() - 1), Step + 600ms},
        {"body begun, never finished", "POST /upload HTTP/1.1\r\nHost: t\r\nContent-Length: 10\r\n\r\nabc",
         Step + 600ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client = connect();
        ASSERT_TRUE(client.send(c.sent));
        const auto from = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.closedByServer(c.within + 2000ms));
        // Closed by its own step's time, not by a longer one.
        EXPECT_LT(std::chrono::steady_clock::now() - from, c.within);
    }
}

TEST_F(Timeouts, AHeadSentSlowlyIsCutOffEvenThoughEachByteComesSoon) {
    RawConnection client = connect();
    const auto from = std::chrono::steady_clock::now();
    bool closed = false;
    for (std::size_t i = 0; i < Request.size() - 1 && !closed; ++i) {
        closed = !client.send(Request.substr(i, 1)) || client.closedByServer(Step / 3);
    }
    EXPECT_TRUE(closed || client.closedByServer(2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - from, Step + 600ms);
}

TEST_F(Timeouts, KeptConnectionsAndSlowHandlersAreNotCutOff) {
    RawConnection client = connect();
    // Idle for longer than a head may take: the head's time starts with its first byte.
    std::this_thread::sleep_for(3 * Step);
    ASSERT_TRUE(client.send(Request));
    EXPECT_EQ(client.receive(5s).body, "fast");
    // Between requests of a kept connection likewise.
    std::this_thread::sleep_for(3 * Step);
    ASSERT_TRUE(client.send("GET /slow HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(client.receive(5s).body, "slow");  // the handler's time is not the client's
    ASSERT_TRUE(client.send(Request));
    EXPECT_EQ(client.receive(5s).body, "fast");
}

TEST_F(Timeouts, AClientThatStopsReadingIsClosed) {
    RawConnection client = connect();
    ASSERT_TRUE(client.send("GET /big HTTP/1.1\r\nHost: t\r\n\r\n"));
    std::this_thread::sleep_for(Step + 500ms);
    // Whatever the socket buffers held arrives; the rest of the answer never does.
    const testing_support::Reply reply = client.receive(5s);
    EXPECT_TRUE(reply.closedWithoutReply);
}

}  // namespace
