// A graceful stop: an answer whose handler has started goes out whole, and nothing else runs —
// not a request still arriving, not one pipelined behind the answer, not one on an idle
// keep-alive connection; new clients are refused; and the grace time bounds the wait for a
// handler that does not return. The server runs in-process, its handler held by the test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "http/server.hpp"
#include "raw_connection.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::RawConnection;

// A handler that holds its worker until the test lets it go.
class HeldHandler {
public:
    void operator()(http::Response& res, const http::Request& req) {
        started_.set_value();
        release_.wait();
        res.body = "held:" + req.body;
    }
    bool waitUntilStarted() { return startedFuture_.wait_for(5s) == std::future_status::ready; }
    void release() { releasePromise_.set_value(); }

private:
    std::promise<void> started_;
    std::future<void> startedFuture_ = started_.get_future();
    std::promise<void> releasePromise_;
    std::shared_future<void> release_ = releasePromise_.get_future().share();
};

class GracefulStop : public testing::Test {
protected:
    void SetUp() override {
        router_.handle("/hold", [this](http::Response& res, const http::Request& req) { held_(res, req); });
        router_.handle("/count", [this](http::Response& res, const http::Request&) {
            res.body = std::to_string(++counted_);
        });
        http::ServerOptions options;
        options.workerThreads = 2;
        server_ = std::make_unique<http::Server>(router_, options);
        const auto listening = server_->listen("0");
        ASSERT_TRUE(listening) << listening.reason();
        thread_ = std::thread([this] {
            ran_ = server_->run();
            returned_ = true;
        });
    }

    void TearDown() override {
        if (!releasedHold_) held_.release();
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
        server_.reset();
    }

    void releaseHold() {
        releasedHold_ = true;
        held_.release();
    }

    bool runReturnsWithin(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!returned_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
        if (!returned_) return false;
        thread_.join();
        return true;
    }

    // The stop is posted to the server; a connect attempt is refused once the listener is closed.
    bool newClientsRefused() {
        for (int i = 0; i < 200; ++i) {
            if (!RawConnection(server_->port()).connected()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    http::Router router_;
    HeldHandler held_;
    bool releasedHold_ = false;
    std::atomic<int> counted_{0};
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
    std::atomic<bool> returned_{false};
    outcome::Done ran_ = outcome::fail("run has not returned");
};

std::string post(const std::string& target, const std::string& body) {
    return "POST " + target + " HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

const std::string CountRequest = "GET /count HTTP/1.1\r\nHost: t\r\n\r\n";

TEST_F(GracefulStop, AnswersWhatHasStartedAndRunsNothingElse) {
    // Under way: a held handler, with a request pipelined behind it.
    RawConnection busy(server_->port());
    ASSERT_TRUE(busy.send(post("/hold", "write") + CountRequest));
    ASSERT_TRUE(held_.waitUntilStarted());
    // Idle between two requests of a keep-alive connection.
    RawConnection idle(server_->port());
    ASSERT_TRUE(idle.send(CountRequest));
    ASSERT_EQ(idle.receive().body, "1");
    // A request whose body has not all arrived.
    RawConnection arriving(server_->port());
    ASSERT_TRUE(arriving.send("POST /count HTTP/1.1\r\nHost: t\r\nContent-Length: 10\r\n\r\nhalf"));
    std::this_thread::sleep_for(100ms);

    server_->stopGracefully(10s);
    EXPECT_TRUE(newClientsRefused());
    EXPECT_TRUE(idle.closedByServer(2s));
    EXPECT_TRUE(arriving.closedByServer(2s));
    EXPECT_FALSE(returned_) << "run returned while a handler was still under way";

    releaseHold();
    const auto answer = busy.receive(5s);
    ASSERT_FALSE(answer.closedWithoutReply);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "held:write");
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_TRUE(busy.closedByServer(3s)) << "the pipelined request must not be answered";

    ASSERT_TRUE(runReturnsWithin(3s));
    EXPECT_TRUE(ran_) << ran_.reason();
    EXPECT_EQ(server_->openConnections(), 0u);
    EXPECT_EQ(counted_, 1) << "only the idle connection's first request may have run";
}

// A proxy in front keeps connections and may be sending its next request on one just as the stop
// comes: that request is answered (and the connection then closed), not lost. One that has never
// had an answer gets no such call.
TEST_F(GracefulStop, AKeptConnectionHasItsLastCall) {
    RawConnection kept(server_->port());
    ASSERT_TRUE(kept.send(CountRequest));
    ASSERT_EQ(kept.receive().body, "1");
    RawConnection fresh(server_->port());
    std::this_thread::sleep_for(50ms);

    server_->stopGracefully(10s);
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(kept.send(CountRequest));
    const auto answer = kept.receive(2s);
    ASSERT_FALSE(answer.closedWithoutReply);
    EXPECT_EQ(answer.body, "2");
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_TRUE(kept.closedByServer(2s));
    EXPECT_TRUE(fresh.closedByServer(1s));
    ASSERT_TRUE(runReturnsWithin(2s));
    EXPECT_EQ(counted_, 2);
}

TEST_F(GracefulStop, WithNothingUnderWayReturnsAtOnce) {
    RawConnection idle(server_->port());
    ASSERT_TRUE(idle.send(CountRequest));
    ASSERT_EQ(idle.receive().body, "1");
    server_->stopGracefully(10s);
    ASSERT_TRUE(runReturnsWithin(2s));
    EXPECT_TRUE(ran_) << ran_.reason();
    EXPECT_EQ(server_->openConnections(), 0u);
    EXPECT_TRUE(idle.closedByServer(1s));
}

// The last answer of a connection is out and the client has not closed yet (it read the answer
// and is about to, or keeps the socket open for a while): nothing is under way, so the stop does
// not wait the second that such a connection otherwise lingers before it closes by itself.
TEST_F(GracefulStop, DoesNotWaitForClientsThatHaveTheirLastAnswer) {
    RawConnection done(server_->port());
    ASSERT_TRUE(done.send("GET /count HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
    const auto answer = done.receive();
    ASSERT_EQ(answer.body, "1");
    ASSERT_EQ(answer.header("Connection"), "close");
    server_->stopGracefully(10s);
    EXPECT_TRUE(runReturnsWithin(500ms)) << "the stop waited for a client that had its answer";
    EXPECT_TRUE(ran_) << ran_.reason();
}

TEST_F(GracefulStop, GraceTimeBoundsTheWaitForAHandler) {
    RawConnection busy(server_->port());
    ASSERT_TRUE(busy.send(post("/hold", "late")));
    ASSERT_TRUE(held_.waitUntilStarted());

    const auto from = std::chrono::steady_clock::now();
    server_->stopGracefully(400ms);
    ASSERT_TRUE(runReturnsWithin(3s)) << "the grace time did not end the wait";
    EXPECT_GE(std::chrono::steady_clock::now() - from, 400ms);
    EXPECT_TRUE(ran_) << ran_.reason();
    EXPECT_EQ(server_->openConnections(), 1u) << "the held connection is the one cut short";

    // Taking the server down closes the connection; an answer the grace time cut off never goes out.
    releaseHold();
    server_.reset();
    EXPECT_TRUE(busy.receive(2s).closedWithoutReply);
}

}  // namespace
