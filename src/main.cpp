// timetable-server PORT: start-up; the routes are in src/routes/route_table.cpp.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "color/color.hpp"
#include "console/clock.hpp"
#include "console/lines.hpp"
#include "console/request_log.hpp"
#include "db/pool.hpp"
#include "http/inherited_listener.hpp"
#include "http/listen_port.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "outcome/result.hpp"
#include "routes/server_context.hpp"
#include "settings/settings.hpp"

namespace {

// Creates (or empties) a log file; the handle is not kept, entries reopen it.
bool createLogFile(std::string_view path) {
    const int fd = ::open(std::string(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The three log files, in order; false after printing the failing file's message.
bool createLogFiles() {
    struct LogFile {
        std::string_view path, created, failed;
    };
    const LogFile files[] = {
        {console::ApiLogFile, "API log file can be found at log/Requests_API.log", "api log file not created"},
        {console::UrlLogFile, "URL log file can be found at log/Requests_URL.log", "url log file not created"},
        {console::ErrorLogFile, "Error log file can be found at log/error.log", "Error log file not created"},
    };
    std::string clock;
    for (const auto& file : files) {
        if (!createLogFile(file.path)) {
            console::consoleText(file.failed);
            return false;
        }
        if (clock.empty()) clock = console::clockTime(console::localNow());
        console::consoleLine({"[", clock, "]", file.created});
    }
    return true;
}

// Memory freed after a burst of large requests (workbooks of 16 MiB weeks) goes back to the system:
// buffers of 4 MiB and more are mapped on their own and unmapped when freed (a fixed threshold, so
// the heap never starts keeping them), and a few arenas rather than eight per core hold the rest.
void boundHeap() {
    ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    ::mallopt(M_ARENA_MAX, static_cast<int>(2 * std::max(1u, std::thread::hardware_concurrency())));
}

// The socket unit and the env file both name the address and port; when they disagree the
// socket's wins, and the operator is told so rather than left to wonder.
void tellHandedOverSocket(const http::Server& server, std::string_view port, const std::string& address) {
    const auto argument = http::resolveListenPort(port);
    const std::string served = server.localAddress();  // "127.0.0.1:8080", "[::1]:8080"
    const std::string host = served.substr(0, served.rfind(':'));
    const bool sameHost = address.empty() || host == address || host == "[" + address + "]";
    if (argument && *argument == server.port() && sameHost) return;
    console::PrintConsole("Listening on " + served + ", the socket handed over by the service manager, not on " +
                          address + ":" + std::string(port));
}

// Every generation that holds a place or waits for one has a long-work thread of its own, and a
// few more threads turn away at once those the gate has no room for, rather than leave them
// queued behind the others; the worker pool never runs a generation.
http::ServerOptions serverOptions(std::size_t generationCapacity) {
    constexpr std::size_t RefusingThreads = 2;
    http::ServerOptions options;
    options.longWorkThreads = generationCapacity + RefusingThreads;
    return options;
}

// Long enough for any write the API makes; a service manager waits a little longer before it kills.
constexpr auto StopGrace = std::chrono::seconds(10);
}  // namespace

int main(int argc, char** argv) {
    boundHeap();
    // An empty port is a missing one: the packaged unit passes an unset TIMETABLE_PORT as "". Both
    // end with status 2, which the unit does not restart on.
    if (argc < 2 || *argv[1] == '\0') {
        std::fprintf(stderr, "usage: %s PORT\n", argc > 0 ? argv[0] : "timetable-server");
        if (argc >= 2) std::fputs("the port is empty: set TIMETABLE_PORT in /etc/timetable-server/env\n", stderr);
        return 2;
    }
    // Output goes out in whole lines through write(2); keep stdio from buffering any of its own.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    const auto loaded = settings::load();
    if (!loaded) {
        std::fprintf(stderr, "settings: %s\n", loaded.reason().c_str());
        return 2;
    }
    const settings::Settings& config = *loaded;
    color::enabled = config.consoleColour;

    // The database is reached lazily; a failure now is told once and costs failed requests
    // until the database answers, never a restart. What the handlers work with lives as long as the
    // process: handler threads may still be finishing when main returns.
    static db::Pool pool(config.database);
    static routes::ServerContext handlers(pool, config);
    if (const outcome::Done probed = pool.probe(); !probed) console::consoleText(probed.reason());

    http::Router router;
    if (!createLogFiles()) return 1;
    handlers.registerRoutes(router);
    console::PrintConsole("Server is starting...");

    http::ServerOptions options = serverOptions(handlers.generationCapacity());
    options.listenAddress = config.listenAddress;
    options.trustedProxies = config.trustedProxies;
    http::Server server(router, options);
    server.stopOnSignals({SIGTERM, SIGINT}, StopGrace, [] { console::PrintConsole("Server is stopping..."); });
    // A socket handed over by the service manager (timetable-server.socket) is served in place of
    // the port and listen address: the manager keeps it open across restarts.
    const std::optional<int> handedOver = http::takeHandedOverSocket();
    outcome::Done served = handedOver ? server.adopt(*handedOver) : server.listen(argv[1]);
    if (served && handedOver) tellHandedOverSocket(server, argv[1], config.listenAddress);
    if (served) served = server.run();
    if (!served) {
        console::printError(served.reason());
        return 1;
    }
    if (const std::size_t left = server.openConnections(); left > 0) {
        console::PrintConsole("Server stopped; " + std::to_string(left) + " connection(s) closed unfinished");
        // Handlers may still be running on the database: they are not waited for past the grace
        // time. Their transactions never commit once this process is gone.
        std::_Exit(0);
    }
    console::PrintConsole("Server stopped");
    return 0;
}
