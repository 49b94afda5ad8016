#pragma once

#include <chrono>
#include <string>

namespace http {

// IMF-fixdate, the one date form HTTP/1.1 senders use: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string formatHttpDate(std::chrono::system_clock::time_point when);

}  // namespace http
