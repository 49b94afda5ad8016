#include "color.hpp"
#include "management.hpp"
#include "pages.hpp"

void showRequest(const http::Request& request) {
    const std::string clock = api::clockTime(api::localNow());
    const std::string path = api::printablePath(request.path);
    const std::string line = api::joinBlanks({"[", clock, "]", color::Blue, "Request", color::Reset, "from",
                                              request.remoteAddress, " to ", path});
    const std::string entry = "[" + clock + "] Request from " + request.remoteAddress + " to " + path + "\n";
    api::logRequest(line, api::UrlLogFile, entry, "Error writing to URL log file", clock);
}
