#pragma once
// The request and error logs: a console line for the operator and an entry appended to a file
// under log/, each in one write. Nothing here reports a failure to its caller.

#include <cstdint>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace console {

// The log files; created empty at start-up.
inline constexpr std::string_view ApiLogFile = "log/Requests_API.log";
inline constexpr std::string_view UrlLogFile = "log/Requests_URL.log";
inline constexpr std::string_view ErrorLogFile = "log/error.log";

// One request line on the console and one entry appended to `file`. Shared by the page and API
// request logs, which differ only in their pieces.
void logRequest(std::string_view consoleLine, std::string_view file, std::string_view entry,
                std::string_view openFailure, const std::string& clock);

void showAPIRequest(const http::Request& request);
// The one line that stands for a minute's failed token checks beyond the limit from `host`, which
// were answered 429 and not logged one by one.
void showRefusedGuesses(std::string_view host, std::uint64_t refused);
void showError(const http::Request& request, std::string_view error);

}  // namespace console
