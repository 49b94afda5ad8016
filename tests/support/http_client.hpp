#pragma once
// A plain HTTP/1.1 client for tests: sends exactly what it is given, any method word included.

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct Reply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool closedWithoutReply = false;

    // First value of a header, "" when absent (names compare without case).
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct Call {
    std::string method = "GET";
    std::string target = "/";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One request on a fresh connection to 127.0.0.1:port.
Reply send(unsigned short port, const Call& call);

inline Reply get(unsigned short port, const std::string& target) { return send(port, {"GET", target, {}, {}}); }

}  // namespace testing_support
