// The client's address as the operator sees it behind nginx, and where the server listens: the
// console line and the log entry of a request show the client a trusted proxy names, never what
// another client writes into the same headers; TIMETABLE_LISTEN keeps the server to one address;
// a malformed value of either setting stops the start.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string Named = "X-Real-IP: 203.0.113.5\r\nX-Forwarded-For: 198.51.100.7, 192.0.2.1\r\n";

// Sends a GET of /api/semester/ with `headers` and answers the console lines and API log entries
// it added.
struct Told {
    std::string console, log;
};
Told requestWith(ServerUnderTest& server, const std::string& headers) {
    const std::size_t console = server.outputMark();
    const std::size_t log = server.logFile("Requests_API.log").size();
    RawConnection client(server.port);
    EXPECT_TRUE(client.send("GET /api/semester/ HTTP/1.1\r\nHost: t\r\n" + headers + "\r\n"));
    EXPECT_EQ(client.receive().status, 200);
    return {server.process->outputSince(console, 1), server.logFile("Requests_API.log").substr(log)};
}

TEST(ClientAddress, FromATrustedProxyIsTheClientItNames) {
    ServerUnderTest server;
    server.start("client_address_trusted", {{"TIMETABLE_TRUSTED_PROXIES", "::1, 127.0.0.1"}});
    const struct {
        const char* what;
        std::string headers;
        std::string shown;  // a pattern
    } cases[] = {
        {"X-Real-IP", Named, R"(203\.0\.113\.5:0)"},
        {"the last X-Forwarded-For entry", "X-Forwarded-For: 198.51.100.7, 192.0.2.1\r\n", R"(192\.0\.2\.1:0)"},
        {"IPv6", "X-Real-IP: 2001:db8::5\r\n", R"(\[2001:db8::5\]:0)"},
        {"no address at all: the proxy's own", "X-Real-IP: unknown\r\n", R"(127\.0\.0\.1:[1-9][0-9]*)"},
    };
    for (const auto& c : cases) {
        const Told told = requestWith(server, c.headers);
        EXPECT_TRUE(std::regex_search(told.console, std::regex("GET.* request from  " + c.shown + "  to  /api/semester/")))
            << c.what << ": " << told.console;
        EXPECT_TRUE(std::regex_search(told.log, std::regex("\\] GET request from " + c.shown + " to /api/semester/\n$")))
            << c.what << ": " << told.log;
    }
    server.stop();
}

TEST(ClientAddress, FromAnyoneElseTheHeadersAreIgnored) {
    for (const char* proxies : {"", "127.0.0.2"}) {
        ServerUnderTest server;
        server.start("client_address_untrusted", {{"TIMETABLE_TRUSTED_PROXIES", std::string(proxies)}});
        const Told told = requestWith(server, Named);
        EXPECT_TRUE(std::regex_search(told.log, std::regex("\\] GET request from 127\\.0\\.0\\.1:[1-9][0-9]* to ")))
            << proxies << ": " << told.log;
        EXPECT_EQ(told.console.find("203.0.113.5"), std::string::npos) << told.console;
        server.stop();
    }
}

TEST(ListenAddress, KeepsTheServerToThatAddress) {
    ServerUnderTest server;
    server.start("listen_loopback", {{"TIMETABLE_LISTEN", "127.0.0.1"}});
    EXPECT_TRUE(RawConnection(server.port, "127.0.0.1").connected());
    // The loopback answers every 127.x.x.x address; a server on 127.0.0.1 alone refuses the others.
    EXPECT_FALSE(RawConnection(server.port, "127.0.0.2").connected());
    server.stop();
}

}  // namespace
