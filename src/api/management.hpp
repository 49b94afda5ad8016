#pragma once
// What the operator reads: console lines on standard output and entries in the log files under
// log/. Each console line and each log entry goes out in one write, so the lines of concurrent
// requests never interleave. Nothing here reports a failure to its caller.

#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

#include "message.hpp"

namespace api {

// The log files; created empty at start-up.
inline constexpr std::string_view ApiLogFile = "log/Requests_API.log";
inline constexpr std::string_view UrlLogFile = "log/Requests_URL.log";
inline constexpr std::string_view ErrorLogFile = "log/error.log";

std::tm localNow();
// "09:05"
std::string clockTime(const std::tm& t);
// "9:05AM", "12:30AM" for half past midnight, "12:30PM" for half past noon
std::string clockTime12(const std::tm& t);

std::string joinBlanks(std::initializer_list<std::string_view> pieces);
// Pieces joined by single blanks, a line feed, one write to standard output.
void consoleLine(std::initializer_list<std::string_view> pieces);
// The text as it is, a line feed, one write.
void consoleText(std::string_view text);

// The request path as it may be shown: control bytes (below 0x20, and 0x7f) as %XX, so that a
// request cannot forge console lines or log entries.
std::string printablePath(std::string_view path);

// One request line on the console and one entry appended to `file`. Shared by the page and API
// request logs, which differ only in their pieces.
void logRequest(std::string_view consoleLine, std::string_view file, std::string_view entry,
                std::string_view openFailure, const std::string& clock);

void showAPIRequest(const http::Request& request);
void showError(const http::Request& request, std::string_view error);
void PrintConsole(std::string_view message);
void printError(std::string_view error);

}  // namespace api
