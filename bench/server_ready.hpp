#pragma once
// For the benchmarks that start the real server: whether it has come up and answers HTTP, within
// about five seconds of its start line.

#include <chrono>
#include <thread>

#include "http_client.hpp"
#include "server_process.hpp"

namespace bench {

inline bool serverAnswers(testing_support::ServerProcess& server, unsigned short port) {
    if (!server.waitForOutput("Server is starting...")) return false;
    for (int i = 0; i < 250; ++i) {
        try {
            testing_support::get(port, "/static/none");
            return true;
        } catch (...) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

}  // namespace bench
