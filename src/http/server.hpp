#pragma once
// The HTTP/1.1 server: accepts connections (on every interface, on one address, or on a socket a
// service manager hands over) and has a Router answer them.
// Typical use from main:
//
//     http::Server server(router, {});
//     outcome::Done served = server.listen("8080");
//     if (served) served = server.run();
//     if (!served) { report(served.reason()); return 1; }
//
// run() blocks; stop() makes it return at once, stopGracefully() once the answers under way are
// out, and stopOnSignals() has SIGTERM or SIGINT do the latter.

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/router.hpp"
#include "http/timeouts.hpp"
#include "outcome/result.hpp"

namespace http {

// Handlers that bound their own share of the worker threads read it before any options exist.
inline constexpr std::size_t DefaultWorkerThreads = 16;

struct ServerOptions {
    std::size_t ioThreads = 2;          // socket work only; never blocked by a handler
    std::size_t workerThreads = DefaultWorkerThreads;  // run the handlers
    std::size_t longWorkThreads = 16;   // run the handlers of Router::handleLongWork routes
    std::size_t headLimit = 16 * 1024;  // request line + header fields; larger gets 431
    std::size_t bodyLimit = 1024 * 1024;  // for routes registered without a limit; larger gets 413
    ConnectionTimeouts timeouts;          // past these a connection closes without an answer
    std::string listenAddress;            // an IPv4 or IPv6 address to bind; empty: every interface
    // Peers (IP addresses) whose X-Real-IP or X-Forwarded-For names the client in
    // Request::remoteAddress (see forwarded_client.hpp); from any other peer those headers are
    // left to the handlers as they came.
    std::vector<std::string> trustedProxies;
};

class Server {
public:
    // The router must outlive the server and not change once the server runs.
    Server(const Router& router, ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds options.listenAddress, or every interface (IPv6 and IPv4 alike where the system
    // allows, else IPv4 only). `port` is a number 0..65535 (0 = any free port, see port()) or a
    // TCP service name. Never throws; a failure's reason says why ("listen tcp :abc: unknown
    // port", "listen tcp 127.0.0.1:8080: bind: Address already in use").
    // Raises the process's soft limit on open files to its hard limit first: every client holds one.
    outcome::Done listen(std::string_view port);

    // Instead of listen(): accepts on `fd`, a TCP socket already listening (inherited_listener.hpp),
    // which the server owns from then on. Closing it at a stop leaves the clients queued on the
    // service manager's copy for the next server.
    outcome::Done adopt(int fd);

    // The bound port, once listen() or adopt() succeeded.
    unsigned short port() const;
    // The bound address as clients are shown ("127.0.0.1:8080", "[::]:8080"), likewise.
    std::string localAddress() const;

    // Serves until stop() (done) or until accepting fails for good (the reason). Call once, after
    // listen().
    outcome::Done run();

    // Safe from any thread, also before run() starts. Connections still open are dropped when
    // the Server is destroyed; destroy it only after run() has returned.
    void stop();

    // Safe from any thread. Stops accepting (new clients are refused), closes every connection
    // that has no request under way (a request not yet wholly read is dropped unanswered, and no
    // handler runs for it), lets each handler that has started finish and its answer go out with
    // Connection: close, and then makes run() return: when the last connection has closed, or
    // once `grace` has passed, whichever is first. Handlers still running then are not waited for
    // (openConnections() tells whether any connection was left).
    void stopGracefully(std::chrono::steady_clock::duration grace);

    // The first of `signals` calls `stopping` (on an I/O thread) and then stopGracefully(grace);
    // later ones change nothing. Call before run().
    void stopOnSignals(std::initializer_list<int> signals, std::chrono::steady_clock::duration grace,
                       std::function<void()> stopping);

    // Connections not yet closed; after a graceful stop, those the grace time cut short.
    std::size_t openConnections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace http
