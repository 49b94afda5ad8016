#pragma once
// A TCP relay on the loopback between a server under test and its database that can stall: while
// stalled it forwards nothing in either direction and accepts no connection itself, yet closes
// nothing, so the server sees what a frozen database looks like (connections open, no answer;
// new connections get through the kernel's handshake and then hear nothing). Resumed, it
// forwards again whatever was held back.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class StallingProxy {
public:
    // Listens on a free loopback port and relays each connection to host:port.
    StallingProxy(std::string host, unsigned short port);
    ~StallingProxy();
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    bool listening() const { return listener_ >= 0; }
    unsigned short port() const { return port_; }

    // Once stall() returns no byte moves until resume().
    void stall();
    void resume();

private:
    struct Pair {
        int client = -1;
        int upstream = -1;
    };
    void relay();
    void wake();
    // Moves what `from` has to `to`; false when either side has closed.
    static bool forward(int from, int to);

    std::string host_;
    unsigned short target_;
    int listener_ = -1;
    unsigned short port_ = 0;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::mutex moving_;  // held while bytes move, so that stall() waits for a chunk under way
    std::atomic<bool> stalled_{false};
    std::atomic<bool> stopping_{false};
    std::vector<Pair> pairs_;
    std::thread thread_;
};

}  // namespace testing_support
