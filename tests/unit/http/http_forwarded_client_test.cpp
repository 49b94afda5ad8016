// The client a trusted proxy names: which header is believed, which entry of it, what is ignored,
// and that only connections from a listed proxy are read that way.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/forwarded_client.hpp"
#include "http/server.hpp"
#include "raw_connection.hpp"

namespace {

using testing_support::RawConnection;

// Keeps the fields in the order given, repeats included, since several cases below turn on which
// entry comes last.
http::Headers headers(std::vector<std::pair<std::string, std::string>> fields) { return http::Headers{std::move(fields)}; }

TEST(ForwardedClient, TakesTheNearestProxysWord) {
    const struct {
        const char* what;
        http::Headers given;
        std::optional<std::string> client;
    } cases[] = {
        {"X-Real-IP", headers({{"X-Real-IP", "203.0.113.5"}}), "203.0.113.5:0"},
        {"any letter case, blanks around", headers({{"x-real-ip", " 203.0.113.5 "}}), "203.0.113.5:0"},
        {"IPv6 in brackets as peers are shown", headers({{"X-Real-IP", "2001:DB8::5"}}), "[2001:db8::5]:0"},
        {"an IPv4 client of an IPv6 proxy", headers({{"X-Real-IP", "::ffff:203.0.113.5"}}), "203.0.113.5:0"},
        {"X-Real-IP before X-Forwarded-For",
         headers({{"X-Forwarded-For", "198.51.100.1"}, {"X-Real-IP", "203.0.113.5"}}), "203.0.113.5:0"},
        {"the last of several X-Real-IP", headers({{"X-Real-IP", "198.51.100.1"}, {"X-Real-IP", "203.0.113.5"}}),
         "203.0.113.5:0"},
        {"the last X-Forwarded-For entry: the one the proxy appended",
         headers({{"X-Forwarded-For", "10.9.9.9, 198.51.100.1,203.0.113.5"}}), "203.0.113.5:0"},
        {"of the last X-Forwarded-For field",
         headers({{"X-Forwarded-For", "10.9.9.9"}, {"X-Forwarded-For", "198.51.100.1, 203.0.113.5"}}),
         "203.0.113.5:0"},
        {"an X-Real-IP that is no address leaves X-Forwarded-For",
         headers({{"X-Real-IP", "unknown"}, {"X-Forwarded-For", "203.0.113.5"}}), "203.0.113.5:0"},
        {"an address with a port is none", headers({{"X-Real-IP", "203.0.113.5:4000"}}), std::nullopt},
        {"a last entry that is no address", headers({{"X-Forwarded-For", "203.0.113.5, unix:"}}), std::nullopt},
        {"an empty header", headers({{"X-Real-IP", ""}}), std::nullopt},
        {"neither header", headers({{"Forwarded", "for=203.0.113.5"}}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(http::forwardedClient(c.given), c.client) << c.what;
}

TEST(TrustedProxies, ListsAddressesOnly) {
    // The result is checked before it is dereferenced, as parse can fail. It holds either the list
    // or a reason.
    const auto proxies = http::TrustedProxies::parse({"127.0.0.1", "2001:db8::1"});
    ASSERT_TRUE(proxies) << proxies.reason();
    namespace ip = boost::asio::ip;
    EXPECT_TRUE(proxies->includes(ip::make_address("127.0.0.1")));
    EXPECT_TRUE(proxies->includes(ip::make_address("::ffff:127.0.0.1"))) << "an IPv4 peer on an IPv6 socket";
    EXPECT_TRUE(proxies->includes(ip::make_address("2001:db8::1")));
    EXPECT_FALSE(proxies->includes(ip::make_address("127.0.0.2")));
    EXPECT_FALSE(proxies->includes(ip::make_address("::1")));

    // One bad entry fails the whole list, even after a good one, and the reason quotes that entry.
    // Host names are not resolved.
    const auto wrong = http::TrustedProxies::parse({"127.0.0.1", "nginx"});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.reason(), "trusted proxy \"nginx\" is not an IP address");
}

// A server whose handler answers the client address it was given.
class ServerTrusting {
public:
    // Listening comes before the thread starts, so port() is already known when the constructor
    // returns, and a client connecting before run() gets going waits in the listen queue.
    explicit ServerTrusting(std::vector<std::string> proxies) {
        router_.handle("/who", [](http::Response& res, const http::Request& req) { res.body = req.remoteAddress; });
        http::ServerOptions options;
        options.workerThreads = 1;
        options.trustedProxies = std::move(proxies);
        server_ = std::make_unique<http::Server>(router_, options);
        // Port "0" lets the system pick a free one, so tests don't collide on a fixed number.
        const auto listening = server_->listen("0");
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
        // constructor doesn't allow.
        EXPECT_TRUE(listening) << listening.reason();
        thread_ = std::thread([this] { (void)server_->run(); });
    }
    // The stop must come before the join, which waits for run() to return. Without the join,
    // destroying a running std::thread would terminate the program.
    ~ServerTrusting() {
        server_->stop();
        thread_.join();
    }
    unsigned short port() const { return server_->port(); }

private:
    // Declared before server_ and therefore destroyed after it.
    http::Router router_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
};

// The extra text must be whole header lines, each ending in CRLF, because the CRLF added last is
// the blank line that closes the head. With "" the request carries Host alone.
std::string who(const std::string& extra) { return "GET /who HTTP/1.1\r\nHost: t\r\n" + extra + "\r\n"; }

TEST(TrustedProxies, AreBelievedAndNobodyElse) {
    // Both headers name a client, with different addresses, so the answer also shows which one
    // won.
    const std::string named = "X-Real-IP: 203.0.113.5\r\nX-Forwarded-For: 198.51.100.1\r\n";
    {
        const ServerTrusting server({"127.0.0.1"});
        RawConnection proxy(server.port());
        ASSERT_TRUE(proxy.send(who(named)));
        EXPECT_EQ(proxy.receive().body, "203.0.113.5:0");
        // Every request of a kept-alive connection for itself: one that names nobody is the proxy's own.
        ASSERT_TRUE(proxy.send(who("")));
        // The peer's own port is picked by the system, so only the prefix can be compared; rfind
        // with position 0 matches at the start or not at all. Port 0 is ruled out separately, as
        // it marks an address taken from a header.
        const std::string own = proxy.receive().body;
        EXPECT_EQ(own.rfind("127.0.0.1:", 0), 0u) << own;
        EXPECT_NE(own, "127.0.0.1:0");
    }
    for (const auto& proxies : {std::vector<std::string>{}, std::vector<std::string>{"127.0.0.2"}}) {
        const ServerTrusting server(proxies);
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(who(named)));
        const std::string seen = client.receive().body;
        EXPECT_EQ(seen.rfind("127.0.0.1:", 0), 0u) << seen;
        EXPECT_NE(seen, "127.0.0.1:0");
    }
}

}  // namespace
