#pragma once
// What the operator reads on standard output. Each line goes out in one write, so the lines of
// concurrent requests never interleave. Nothing here reports a failure to its caller.

#include <initializer_list>
#include <string>
#include <string_view>

namespace console {

std::string joinBlanks(std::initializer_list<std::string_view> pieces);
// Pieces joined by single blanks, a line feed, one write to standard output.
void consoleLine(std::initializer_list<std::string_view> pieces);
// The text as it is, a line feed, one write.
void consoleText(std::string_view text);

// Stamped with the time now: "[ 09:05 ]  message" and "[09:05] Error:error".
void PrintConsole(std::string_view message);
void printError(std::string_view error);

// The request path as it may be shown: control bytes (below 0x20, and 0x7f) as %XX, so that a
// request cannot forge console lines or log entries.
std::string printablePath(std::string_view path);

}  // namespace console
