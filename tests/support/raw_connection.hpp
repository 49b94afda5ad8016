#pragma once
// A client socket that sends exactly the bytes it is given, at the pace the test chooses, and
// reads answers with a bound on every wait: for malformed, slow and idle clients that the HTTP
// client of http_client.hpp cannot play.

#include <chrono>
#include <string>
#include <string_view>

#include "http_client.hpp"

namespace testing_support {

class RawConnection {
public:
    // Connects to host:port (an IPv4 address, by default the loopback's 127.0.0.1); connected()
    // tells whether that worked.
    explicit RawConnection(unsigned short port, const char* host = "127.0.0.1");
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    void close();

    // Writes every byte; false when the connection refused them.
    bool send(std::string_view bytes);

    // The next answer. closedWithoutReply is set when the server closed the connection or the
    // time ran out before a whole answer came.
    Reply receive(std::chrono::milliseconds timeout = std::chrono::seconds(10), bool head = false);

    // True when the server closes the connection within `timeout` without sending anything more.
    bool closedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    // Appends what arrives within `timeout` to pending_; 0 at the end of the stream, -1 on time-out
    // or error.
    long readMore(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string pending_;  // received, not yet part of an answer
};

}  // namespace testing_support
