/*
 * Builds console lines and sends them to standard output. The line functions end in consoleText,
 * which adds the line feed before its single writeAll call and ignores the result.
 */
#include "console/lines.hpp"

#include <unistd.h>

#include "console/clock.hpp"
#include "console/write_all.hpp"

namespace console {

std::string joinBlanks(std::initializer_list<std::string_view> pieces) {
    std::string line;
    bool first = true;
    for (const auto piece : pieces) {
        // Decided by position, not by whether the line is still empty, so an empty first piece is
        // still followed by a blank.
        if (!first) line += ' ';
        first = false;
        line += piece;
    }
    return line;
}

void consoleLine(std::initializer_list<std::string_view> pieces) { consoleText(joinBlanks(pieces)); }

void consoleText(std::string_view text) {
    std::string line(text);
    line += '\n';
    writeAll(STDOUT_FILENO, line);
}

void PrintConsole(std::string_view message) {
    // The blank inside the third piece and the joining one together give two before the message.
    consoleLine({"[", clockTime(localNow()), "] ", message});
}

void printError(std::string_view error) {
    consoleText("[" + clockTime(localNow()) + "] Error:" + std::string(error));
}

std::string printablePath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below;
        // unsigned, UTF-8 text goes through unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += '%';
            // High half first: a line feed, 0x0A, becomes %0A.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace console
