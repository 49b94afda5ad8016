// The operator's console and logs: time forms, lines joined and made printable, whole writes, and
// the request and error logs with what the console says when a log file is missing.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "console/clock.hpp"
#include "console/lines.hpp"
#include "console/request_log.hpp"
#include "console/write_all.hpp"

using namespace console;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened reads as "", the same as an
// empty one.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What `run` writes to standard output, which goes to a file meanwhile.
std::string consoleOutputOf(const std::function<void()>& run) {
    // The temporary file has no lasting name and goes when it is closed.
    std::FILE* captured = std::tmpfile();
    // Text still buffered in stdout has to leave before descriptor 1 is swapped, or it would turn
    // up in the capture.
    std::fflush(stdout);
    // dup2 closes what descriptor 1 stood for, so this copy is the only way back to the real
    // output.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(captured), STDOUT_FILENO);
    run();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with `captured`, which therefore stands
    // after the written bytes.
    std::rewind(captured);
    for (int c; (c = std::fgetc(captured)) != EOF;) text += static_cast<char>(c);
    std::fclose(captured);
    return text;
}

// The clock as a line shows it; a line written across a minute's end may show either minute, so
// expectations are tried with the clock read before and after.
struct Clocks {
    // `before` is read ahead of the call under test and `after` once it has returned.
    std::tm before, after;
};
// `expect` sees one clock at a time, so everything it compares must show the same minute. A line
// written at 09:05:59 still matches `before` when `after` already says 09:06.
template <class Expect>
bool atEitherClock(const Clocks& clocks, Expect expect) {
    return expect(clocks.before) || expect(clocks.after);
}

// A working directory of its own with log/ and the three (empty) log files in it.
class LogDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/console-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base = pattern;
        previous = fs::current_path();
        fs::create_directory(base / "log");
        // The files have to exist beforehand, because logging does not create a missing one.
        for (const auto file : {ApiLogFile, UrlLogFile, ErrorLogFile}) std::ofstream(base / file).flush();
        fs::current_path(base);
    }
    // The directory is left before it is removed; otherwise the process would stand in a deleted
    // directory and the next SetUp could not read its current path.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(base);
    }
    fs::path base, previous;
};

http::Request requestTo(std::string path) {
    http::Request r;
    r.method = "GET";
    r.path = std::move(path);
    r.remoteAddress = "192.0.2.7:40000";
    return r;
}

}  // namespace

// In the twelve-hour form hour 0 shows as 12AM, 12 as 12PM and 14 as 2PM. Its hour has no leading
// zero, while the minute keeps two digits.
TEST(ConsoleTimes, ClockAndTwelveHourClock) {
    const struct {
        int hour, minute;
        const char* clock;
        const char* clock12;
    } cases[] = {
        {0, 5, "00:05", "12:05AM"},  {0, 30, "00:30", "12:30AM"}, {9, 5, "09:05", "9:05AM"},
        {11, 59, "11:59", "11:59AM"}, {12, 30, "12:30", "12:30PM"}, {14, 5, "14:05", "2:05PM"},
        {23, 0, "23:00", "11:00PM"},
    };
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(clockTime(t), c.clock);
        EXPECT_EQ(clockTime12(t), c.clock12);
    }
}

TEST(ConsoleLines, PiecesJoinedByBlanksAndPathsMadePrintable) {
    // One blank goes between neighbours whatever blanks they carry themselves, so "] " followed by
    // "GET" ends up with two.
    EXPECT_EQ(joinBlanks({"[", "14:05", "] ", "GET", " to ", "/x"}), "[ 14:05 ]  GET  to  /x");
    EXPECT_EQ(printablePath("/api/teacher/1"), "/api/teacher/1");
    // Control bytes become % and two upper-case hex digits, as newline 0x0A gives %0A, so a path
    // cannot start a new log line. The UTF-8 bytes of a letter outside ASCII stay as they are.
    EXPECT_EQ(printablePath("/a\nb\r\x1b\x7f/Ж"), "/a%0Ab%0D%1B%7F/Ж");
}

TEST(ConsoleWriteAll, AllOfTheDataOrFalse) {
    char pattern[] = "/tmp/console-write-XXXXXX";
    const int file = ::mkstemp(pattern);
    ASSERT_GE(file, 0);
    // A second descriptor on the same file makes the write fail for its access mode alone, while
    // the file itself stays writable.
    const int readOnly = ::open(pattern, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    const struct {
        const char* what;
        int fd;
        std::string data;
        bool written;
    } cases[] = {
        {"a file open for writing", file, "[ 09:05 ] Server is starting...\n", true},
        {"a descriptor open only for reading", readOnly, "line\n", false},
        {"no descriptor at all", -1, "line\n", false},
        {"nothing to write", -1, "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(writeAll(c.fd, c.data), c.written) << c.what;
    // Only the first row's bytes are there: the refused write left nothing behind.
    EXPECT_EQ(contentOf(pattern), "[ 09:05 ] Server is starting...\n");
    ::close(readOnly);
    ::close(file);
    ::unlink(pattern);
}

TEST_F(LogDirectory, RequestLineOnTheConsoleEntryAppendedOrOpenFailureTold) {
    const struct {
        const char* what;
        bool fileThere;
        std::string console;
        std::string file;  // the log file afterwards; empty when it does not exist
    } cases[] = {
        {"the log file is there", true, "[ 09:05 ] GET /x\n", "earlier\n[9:05AM] GET /x\n"},
        {"the log file is missing", false, "[ 09:05 ] GET /x\n[ 09:05 ] Error writing to API log file\n", ""},
    };
    for (const auto& c : cases) {
        const fs::path file = base / "log" / "case.log";
        // Each row starts without the file, so the second does not find the one the first left.
        fs::remove(file);
        // The temporary stream closes at the end of the statement, so "earlier" is on disk before
        // the entry is appended after it.
        if (c.fileThere) std::ofstream(file) << "earlier\n";
        const std::string console = consoleOutputOf([&] {
            // The console line is passed without its newline and the file entry with one. The last
            // argument is the clock put before the failure text when the file cannot be opened.
            logRequest("[ 09:05 ] GET /x", file.string(), "[9:05AM] GET /x\n", "Error writing to API log file", "09:05");
        });
        EXPECT_EQ(console, c.console) << c.what;
        EXPECT_EQ(fs::exists(file), c.fileThere) << c.what << ": the log file is never created here";
        if (c.fileThere) {
            EXPECT_EQ(contentOf(file), c.file) << c.what;
        }
    }
}

TEST_F(LogDirectory, ApiRequestLineAndEntryWithThePathMadePrintable) {
    Clocks clocks{localNow(), {}};
    const std::string console = consoleOutputOf([] { showAPIRequest(requestTo("/api/teacher/\n1")); });
    clocks.after = localNow();
    const std::string entry = contentOf(ApiLogFile);
    EXPECT_TRUE(atEitherClock(clocks, [&](const std::tm& t) {
        // The console shows the 24-hour clock and the file the twelve-hour one. The newline in the
        // path appears as %0A in both, which keeps each to one line.
        return console == "[ " + clockTime(t) + " ]  \x1b[32m GET \x1b[0m  request from  192.0.2.7:40000  to  " +
                              "/api/teacher/%0A1\n" &&
               entry == "[" + clockTime12(t) + "] GET request from 192.0.2.7:40000 to /api/teacher/%0A1\n";
    })) << console << entry;
    EXPECT_EQ(contentOf(ErrorLogFile), "");
    EXPECT_EQ(contentOf(UrlLogFile), "");
}

TEST_F(LogDirectory, ErrorLineAndEntryOrTheLineTwiceWithoutTheErrorLog) {
    // The pass with the log comes first: it compares the file's whole content, and the second pass
    // removes the file.
    for (const bool logThere : {true, false}) {
        if (!logThere) fs::remove(ErrorLogFile);
        Clocks clocks{localNow(), {}};
        const std::string console = consoleOutputOf([] { showError(requestTo("/"), "database gone"); });
        clocks.after = localNow();
        EXPECT_TRUE(atEitherClock(clocks, [&](const std::tm& t) {
            const std::string line = "[ " + clockTime(t) + " ]  \x1b[31m Error: \x1b[0m database gone\n";
            // With no file to take the entry, the same console line is printed a second time, and
            // the log is still not created.
            if (!logThere) return console == line + line && !fs::exists(ErrorLogFile);
            // Unlike the API log, the error log's entry carries the 24-hour clock.
            return console == line && contentOf(ErrorLogFile) == "[" + clockTime(t) + "] Error:database gone\n";
        })) << console;
    }
}
