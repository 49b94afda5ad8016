#pragma once
// The HTTP/1.1 server: accepts connections on every interface and has a Router answer them.
// Typical use from main:
//
//     http::Server server(router, {});
//     outcome::Done served = server.listen("8080");
//     if (served) served = server.run();
//     if (!served) { report(served.reason()); return 1; }
//
// run() blocks; stop() (from a signal watcher thread, say) makes it return.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "http/router.hpp"
#include "http/timeouts.hpp"
#include "outcome/result.hpp"

namespace http {

struct ServerOptions {
    std::size_t ioThreads = 2;          // socket work only; never blocked by a handler
    std::size_t workerThreads = 16;     // run the handlers
    std::size_t headLimit = 16 * 1024;  // request line + header fields; larger gets 431
    std::size_t bodyLimit = 1024 * 1024;  // for routes registered without a limit; larger gets 413
    ConnectionTimeouts timeouts;          // past these a connection closes without an answer
};

class Server {
public:
    // The router must outlive the server and not change once the server runs.
    Server(const Router& router, ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds every interface (IPv6 and IPv4 alike where the system allows, else IPv4 only).
    // `port` is a number 0..65535 (0 = any free port, see port()) or a TCP service name.
    // Never throws; a failure's reason says why ("listen tcp :abc: unknown port").
    // Raises the process's soft limit on open files to its hard limit first: every client holds one.
    outcome::Done listen(std::string_view port);

    // The bound port, once listen() succeeded.
    unsigned short port() const;

    // Serves until stop() (done) or until accepting fails for good (the reason). Call once, after
    // listen().
    outcome::Done run();

    // Safe from any thread, also before run() starts. Connections still open are dropped when
    // the Server is destroyed; destroy it only after run() has returned.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace http
