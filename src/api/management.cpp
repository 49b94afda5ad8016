/*
 * Formats the operator's lines and hands them straight to write(2), both for standard output and
 * for the log files. With no stdio buffer in between, nothing waits for a flush. The show and log
 * functions read the clock, build a console line and often a log entry, print the line first and
 * then append the entry. A log failure shows up only on the console.
 */
#include "management.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "color.hpp"

namespace api {
namespace {

// Writes all of `data` in as few calls as the kernel allows; a line is handed over in one call.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // The kernel may take fewer bytes than asked; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Appends one entry to an existing log file. The file is never created here: a missing file is
// an open failure that the caller reports.
enum class Append { Ok, OpenFailed, WriteFailed };
Append appendEntry(std::string_view file, std::string_view entry) {
    // open needs a terminating zero, which a string_view does not promise.
    const std::string path(file);
    // O_APPEND makes each write land at the current end of the file, so requests that log at the
    // same time do not overwrite each other's entries. Without O_CREAT a missing file makes the
    // open fail.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return Append::OpenFailed;
    const bool written = writeAll(fd, entry);
    ::close(fd);
    return written ? Append::Ok : Append::WriteFailed;
}

std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

}  // namespace

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the caller's own struct; plain localtime returns a shared one that another
    // thread could change meanwhile.
    localtime_r(&now, &t);
    return t;
}

std::string clockTime(const std::tm& t) { return twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min); }

std::string clockTime12(const std::tm& t) {
    // Hours 0 and 12 both leave 0 and are shown as 12, while 15 becomes 3. The AM or PM comes from
    // the original hour.
    int hour = t.tm_hour % 12;
    if (hour == 0) hour = 12;
    return std::to_string(hour) + ":" + twoDigits(t.tm_min) + (t.tm_hour < 12 ? "AM" : "PM");
}

std::string joinBlanks(std::initializer_list<std::string_view> pieces) {
    std::string line;
    bool first = true;
    for (const auto piece : pieces) {
        // The blank depends on position, not content, so an empty piece still adds one. "[",
        // "09:05" and "]" give "[ 09:05 ]".
        if (!first) line += ' ';
        first = false;
        line += piece;
    }
    return line;
}

void consoleLine(std::initializer_list<std::string_view> pieces) { consoleText(joinBlanks(pieces)); }

void consoleText(std::string_view text) {
    // Copied so that the text and its line feed go out in the same write.
    std::string line(text);
    line += '\n';
    writeAll(STDOUT_FILENO, line);
}

std::string printablePath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        // Where char is signed, bytes from 0x80 up would compare as negative and be escaped too;
        // the cast keeps UTF-8 text as it is. A line feed becomes %0A.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

void logRequest(std::string_view line, std::string_view file, std::string_view entry,
                std::string_view openFailure, const std::string& clock) {
    consoleText(line);
    switch (appendEntry(file, entry)) {
        case Append::Ok: break;
        case Append::OpenFailed: consoleLine({"[", clock, "]", openFailure}); break;
        case Append::WriteFailed: consoleLine({"[", clock, "]", "Error writing to log file"}); break;
    }
}

void showAPIRequest(const http::Request& request) {
    // Read once, so the console line and the log entry show the same minute.
    const std::tm now = localNow();
    const std::string clock = clockTime(now);
    const std::string path = printablePath(request.path);
    // The pieces that carry blanks of their own give the doubled blanks operators know.
    const std::string line = joinBlanks({"[", clock, "] ", color::Green, request.method, color::Reset,
                                         " request from ", request.remoteAddress, " to ", path});
    // The log entry leaves out the color codes and uses the 12-hour clock, unlike the console
    // line.
    const std::string entry = "[" + clockTime12(now) + "] " + request.method + " request from " +
                              request.remoteAddress + " to " + path + "\n";
    logRequest(line, ApiLogFile, entry, "Error writing to API log file", clock);
}

void showError(const http::Request&, std::string_view error) {
    const std::string clock = clockTime(localNow());
    const std::string line =
        joinBlanks({"[", clock, "] ", color::Red, "Error:", color::Reset, error}) + "\n";
    // The line already ends in a line feed, so it bypasses consoleText, which would add another.
    writeAll(STDOUT_FILENO, line);
    const std::string entry = "[" + clock + "] Error:" + std::string(error) + "\n";
    // When the entry cannot be appended, the console line is printed a second time; no separate
    // message tells of the log failure.
    if (appendEntry(ErrorLogFile, entry) != Append::Ok) writeAll(STDOUT_FILENO, line);
}

void PrintConsole(std::string_view message) {
    consoleLine({"[", clockTime(localNow()), "] ", message});
}

// Goes to the console alone, with no log entry and no color.
void printError(std::string_view error) {
    consoleText("[" + clockTime(localNow()) + "] Error:" + std::string(error));
}

}  // namespace api
