#pragma once
// How long a client may take over each step of a request before its connection is closed without
// an answer: without limits, clients that never finish a request would hold their descriptors for
// good. An idle keep-alive connection is left open for minutes, so that browsers and pooled
// clients keep theirs; a request, once begun, must come in briskly.

#include <chrono>

namespace http {

struct ConnectionTimeouts {
    using Duration = std::chrono::steady_clock::duration;
    Duration idle = std::chrono::seconds(120);  // between requests, until the next one's first byte
    Duration head = std::chrono::seconds(30);   // from that first byte to the end of the head
    Duration body = std::chrono::seconds(60);   // the whole body
    Duration write = std::chrono::seconds(60);  // each write of the answer, for a client not reading
};

}  // namespace http
