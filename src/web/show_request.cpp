/*
 * Reports one request twice, as a coloured console line and as a plain entry for the URL log file,
 * both carrying the same clock reading.
 */
#include "color/color.hpp"
#include "console/clock.hpp"
#include "console/lines.hpp"
#include "console/request_log.hpp"
#include "web/pages.hpp"

namespace web {

void showRequest(const http::Request& request) {
    const std::string clock = console::clockTime(console::localNow());
    // Both texts below take the path in this form, never request.path itself.
    const std::string path = console::printablePath(request.path);
    const std::string line = console::joinBlanks(
        {"[", clock, "]", color::Blue, "Request", color::Reset, "from", request.remoteAddress, " to ", path});
    const std::string entry = "[" + clock + "] Request from " + request.remoteAddress + " to " + path + "\n";
    console::logRequest(line, console::UrlLogFile, entry, "Error writing to URL log file", clock);
}

}  // namespace web
