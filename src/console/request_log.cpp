/*
 * Turns requests, refused token checks and errors into a console line and a log file entry with
 * the same facts. The request functions take the time once, build both texts and pass them to
 * logRequest, which prints first and then appends. showError does its own printing and appending.
 * No state is kept between calls: the log file is opened and closed for each entry.
 */
#include "console/request_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "color/color.hpp"
#include "console/clock.hpp"
#include "console/lines.hpp"
#include "console/write_all.hpp"

namespace console {
namespace {

// Appends one entry to an existing log file. The file is never created here: a missing file is
// an open failure that the caller reports.
enum class Append { Ok, OpenFailed, WriteFailed };
// O_APPEND makes the kernel put each write at the current end of the file, so concurrent requests
// don't overwrite each other's entries.
Append appendEntry(std::string_view file, std::string_view entry) {
    // open needs a terminated string, which a string_view doesn't promise.
    const std::string path(file);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return Append::OpenFailed;
    const bool written = writeAll(fd, entry);
    ::close(fd);
    // After WriteFailed, the start of the entry may already be in the file.
    return written ? Append::Ok : Append::WriteFailed;
}

}  // namespace

void logRequest(std::string_view line, std::string_view file, std::string_view entry,
                std::string_view openFailure, const std::string& clock) {
    // Printed before the file is touched, so a log failure never costs the operator the line
    // itself.
    consoleText(line);
    switch (appendEntry(file, entry)) {
        case Append::Ok: break;
        case Append::OpenFailed: consoleLine({"[", clock, "]", openFailure}); break;
        case Append::WriteFailed: consoleLine({"[", clock, "]", "Error writing to log file"}); break;
    }
}

void showAPIRequest(const http::Request& request) {
    // One reading serves both clocks, so they can't disagree: "09:05" on the console is "9:05AM"
    // in the file.
    const std::tm now = localNow();
    const std::string clock = clockTime(now);
    const std::string path = printablePath(request.path);
    // The pieces that carry blanks of their own give the doubled blanks operators know.
    const std::string line = joinBlanks({"[", clock, "] ", color::Green, request.method, color::Reset,
                                         " request from ", request.remoteAddress, " to ", path});
    const std::string entry = "[" + clockTime12(now) + "] " + request.method + " request from " +
                              request.remoteAddress + " to " + path + "\n";
    logRequest(line, ApiLogFile, entry, "Error writing to API log file", clock);
}

void showRefusedGuesses(std::string_view host, std::uint64_t refused) {
    const std::tm now = localNow();
    const std::string clock = clockTime(now);
    const std::string what = "token checks from " + printablePath(host) + ": " + std::to_string(refused) +
                             " more failed within a minute, answered 429 and not logged one by one";
    logRequest(joinBlanks({"[", clock, "] ", what}), ApiLogFile, "[" + clockTime12(now) + "] " + what + "\n",
               "Error writing to API log file", clock);
}

void showError(const http::Request&, std::string_view error) {
    const std::string clock = clockTime(localNow());
    // The line feed is added here because writeAll sends the text as it is.
    const std::string line =
        joinBlanks({"[", clock, "] ", color::Red, "Error:", color::Reset, error}) + "\n";
    writeAll(STDOUT_FILENO, line);
    const std::string entry = "[" + clock + "] Error:" + std::string(error) + "\n";
    if (appendEntry(ErrorLogFile, entry) != Append::Ok) writeAll(STDOUT_FILENO, line);
}

}  // namespace console
