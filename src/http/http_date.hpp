#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// IMF-fixdate, the one date form HTTP/1.1 senders use: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string formatHttpDate(std::chrono::system_clock::time_point when);

// Reads the three date forms recipients must accept: IMF-fixdate, the obsolete RFC 850 form
// ("Sunday, 06-Nov-94 08:49:37 GMT") and asctime ("Sun Nov  6 08:49:37 1994"). nullopt for
// anything else, so a garbled validator is ignored rather than misread.
std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text);

}  // namespace http
