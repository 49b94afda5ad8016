#include "http/server.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "http/connection.hpp"
#include "http/connection_registry.hpp"
#include "http/forwarded_client.hpp"
#include "http/listen_port.hpp"
#include "http/wire_request.hpp"

namespace http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Accept errors that say the system is short of something for now: waiting a little and trying
// again beats giving up on every future client, and beats trying again at once in a busy loop.
bool isShortage(const error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
           (ec.category() == boost::system::system_category() && ec.value() == ENFILE);
}

// Accept errors about one client's connection only (accept(2) passes on the network errors of a
// connection that broke before it was taken); the next client is unaffected.
bool isClientGone(const error_code& ec) {
    if (ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
        ec == asio::error::try_again || ec == asio::error::interrupted)
        return true;
    if (ec.category() != boost::system::system_category()) return false;
    switch (ec.value()) {
        case EPROTO: case ENOPROTOOPT: case EHOSTDOWN: case ENONET: case EHOSTUNREACH:
        case EOPNOTSUPP: case ENETUNREACH: case ENETDOWN: case EPERM: case ETIMEDOUT:
            return true;
        default:
            return false;
    }
}

// Every idle keep-alive client holds a descriptor, and the usual soft limit of 1024 would turn
// clients away long before memory runs short; the hard limit is what the operator allows.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Tries to open, bind and listen on one address; on failure names the step that failed.
bool bindAcceptor(tcp::acceptor& acceptor, const tcp::endpoint& endpoint, bool dualStack, std::string& step,
                  error_code& ec) {
    step = "socket";
    acceptor.open(endpoint.protocol(), ec);
    if (ec) return false;
    if (dualStack) acceptor.set_option(asio::ip::v6_only(false), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (ec) return false;
    step = "bind";
    acceptor.bind(endpoint, ec);
    if (ec) return false;
    step = "listen";
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
    return !ec;
}

// "127.0.0.1:8080", "[::1]:8080", or ":8080" for every interface: how a listener is named in its
// failures.
std::string listenerName(const std::string& address, std::string_view port) {
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::string(port);
}

}  // namespace

// One io_context per I/O thread, each run by that thread alone: a connection's reads, writes and
// timers stay on the thread that accepted it into its context, with no locking between I/O
// threads and no hopping of handlers from one to the other. Connections are dealt out to the
// contexts in turn; the acceptor lives on the first.
struct Server::State {
    State(const Router& r, ServerOptions o)
        : router(r),
          options(o),
          contexts(makeContexts(std::max<std::size_t>(1, o.ioThreads))),
          workers(std::max<std::size_t>(1, o.workerThreads)),
          longWork(std::max<std::size_t>(1, o.longWorkThreads)),
          acceptor(contexts.front()->get_executor()),
          retry(acceptor.get_executor()),
          grace(acceptor.get_executor()) {
        for (auto& context : contexts) keepRunning.emplace_back(context->get_executor());
    }

    static std::vector<std::unique_ptr<asio::io_context>> makeContexts(std::size_t count) {
        std::vector<std::unique_ptr<asio::io_context>> made;
        // A hint of 1: each context is run by one thread; handlers still may be posted from others.
        for (std::size_t i = 0; i < count; ++i) made.push_back(std::make_unique<asio::io_context>(1));
        return made;
    }

    void accept();
    void onAccept(error_code ec, tcp::socket socket);
    void fail(const error_code& ec);
    void stopAll() {
        for (auto& context : contexts) context->stop();
    }
    void beginStop(std::chrono::steady_clock::duration graceTime);
    void awaitSignal(std::function<void()> stopping, std::chrono::steady_clock::duration graceTime);

    // First, so that it outlives everything that may still hold a connection (queued handlers,
    // the contexts' pending operations) while the server is taken down.
    ConnectionRegistry connections;
    const Router& router;
    const ServerOptions options;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Contexts without connections must not return from run() for lack of work.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::size_t nextContext = 0;  // touched by the acceptor's handlers only
    asio::thread_pool workers;
    asio::thread_pool longWork;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    asio::steady_timer grace;
    std::optional<asio::signal_set> signals;
    bool closing = false;  // touched on the acceptor's context only
    unsigned short port = 0;
    std::optional<TrustedProxies> proxies;  // set by listen or adopt

    std::mutex errorLock;
    std::string fatalError;
};

void Server::State::accept() {
    asio::io_context& next = *contexts[nextContext];
    nextContext = (nextContext + 1) % contexts.size();
    acceptor.async_accept(next, [this](error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void Server::State::onAccept(error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec && isClientGone(ec)) return accept();
    if (ec && isShortage(ec)) {
        retry.expires_after(std::chrono::milliseconds(50));
        retry.async_wait([this](error_code waitError) {
            if (!waitError) accept();
        });
        return;
    }
    if (ec) return fail(ec);

    error_code peerError;
    const tcp::endpoint peer = socket.remote_endpoint(peerError);
    if (!peerError) {
        socket.set_option(tcp::no_delay(true), peerError);
        const ConnectionLimits limits{options.headLimit, options.bodyLimit};
        const bool viaProxy = proxies->includes(peer.address());
        auto connection = std::make_shared<Connection>(std::move(socket), formatRemoteAddress(peer), router,
                                                       HandlerPools{workers, longWork}, limits, options.timeouts,
                                                       &connections, viaProxy);
        // Refused only once stopping, when this is the last accept anyway.
        if (!connections.join(connection)) return;
        connection->start();
    }
    // A client gone before we could ask its address is simply dropped with its socket.
    accept();
}

void Server::State::fail(const error_code& ec) {
    {
        const std::lock_guard guard(errorLock);
        fatalError = "accept tcp :" + std::to_string(port) + ": " + ec.message();
    }
    stopAll();
}

// Accepting ends at once (new clients are refused by the system); each open connection finishes
// the answer it has started and closes; run() returns when the last one has gone or the grace
// time is over, whichever comes first.
void Server::State::beginStop(std::chrono::steady_clock::duration graceTime) {
    if (closing) return;
    closing = true;
    error_code ignored;
    acceptor.close(ignored);
    retry.cancel();
    for (const auto& connection : connections.close()) connection->finishAndClose();
    grace.expires_after(graceTime);
    grace.async_wait([this](error_code ec) {
        if (!ec) stopAll();
    });
    connections.whenEmpty([this] { stopAll(); });
}

void Server::State::awaitSignal(std::function<void()> stopping, std::chrono::steady_clock::duration graceTime) {
    signals->async_wait([this, stopping = std::move(stopping), graceTime](error_code ec, int) mutable {
        if (ec) return;
        if (!closing) {
            stopping();
            beginStop(graceTime);
        }
        // Later signals change nothing (a service manager's TERM after a terminal's Ctrl-C, say):
        // the grace time already bounds the stop.
        awaitSignal(std::move(stopping), graceTime);
    });
}

Server::Server(const Router& router, ServerOptions options) : state_(std::make_unique<State>(router, options)) {}

Server::~Server() {
    // Connections destroyed from here on must not stop contexts that are being taken down.
    state_->connections.stopWaiting();
    state_->stopAll();
    // Handlers still running finish first; they hold connections whose sockets need the
    // io_context, which goes last.
    for (asio::thread_pool* pool : {&state_->workers, &state_->longWork}) pool->stop();
    for (asio::thread_pool* pool : {&state_->workers, &state_->longWork}) pool->join();
}

outcome::Done Server::listen(std::string_view port) {
    const std::string& address = state_->options.listenAddress;
    const std::string name = listenerName(address, port);
    auto proxies = TrustedProxies::parse(state_->options.trustedProxies);
    if (!proxies) return outcome::fail("listen tcp " + name + ": " + proxies.reason());
    const auto number = resolveListenPort(port);
    if (!number) return outcome::fail(number.reason());
    std::optional<asio::ip::address> only;
    if (!address.empty()) {
        error_code invalid;
        only = asio::ip::make_address(address, invalid);
        if (invalid) return outcome::fail("listen tcp " + name + ": not an IP address");
    }
    raiseOpenFileLimit();

    std::string step;
    error_code ec;
    tcp::acceptor& acceptor = state_->acceptor;
    error_code ignored;
    if (only) {
        if (!bindAcceptor(acceptor, tcp::endpoint(*only, *number), false, step, ec)) {
            acceptor.close(ignored);
            return outcome::fail("listen tcp " + name + ": " + step + ": " + ec.message());
        }
    } else if (!bindAcceptor(acceptor, tcp::endpoint(asio::ip::address_v6::any(), *number), true, step, ec)) {
        // No IPv6 on this host: plain IPv4 still serves the college network.
        acceptor.close(ignored);
        if (!bindAcceptor(acceptor, tcp::endpoint(asio::ip::address_v4::any(), *number), false, step, ec)) {
            acceptor.close(ignored);
            return outcome::fail("listen tcp " + name + ": " + step + ": " + ec.message());
        }
    }
    state_->port = acceptor.local_endpoint(ec).port();
    state_->proxies = std::move(*proxies);
    return {};
}

outcome::Done Server::adopt(int fd) {
    const std::string name = "descriptor " + std::to_string(fd);
    auto proxies = TrustedProxies::parse(state_->options.trustedProxies);
    if (!proxies) return outcome::fail("listen tcp " + name + ": " + proxies.reason());
    int listening = 0;
    int type = 0;
    socklen_t size = sizeof listening;
    socklen_t typeSize = sizeof type;
    sockaddr_storage local{};
    socklen_t localSize = sizeof local;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || !listening ||
        type != SOCK_STREAM || (local.ss_family != AF_INET && local.ss_family != AF_INET6))
        return outcome::fail("listen tcp " + name + ": not a listening TCP socket");
    raiseOpenFileLimit();

    error_code ec;
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.assign(local.ss_family == AF_INET ? tcp::v4() : tcp::v6(), fd, ec);
    if (ec) return outcome::fail("listen tcp " + name + ": " + ec.message());
    state_->port = acceptor.local_endpoint(ec).port();
    state_->proxies = std::move(*proxies);
    return {};
}

unsigned short Server::port() const { return state_->port; }

std::string Server::localAddress() const {
    error_code ec;
    const tcp::endpoint local = state_->acceptor.local_endpoint(ec);
    return ec ? std::string() : formatRemoteAddress(local);
}

outcome::Done Server::run() {
    if (!state_->acceptor.is_open()) return outcome::fail("http: run called before a successful listen");
    asio::post(state_->acceptor.get_executor(), [state = state_.get()] { state->accept(); });

    const auto loop = [](asio::io_context& context) {
        // A handler that throws loses its connection, not the server.
        for (;;) {
            try {
                context.run();
                return;
            } catch (...) {
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < state_->contexts.size(); ++i)
        threads.emplace_back(loop, std::ref(*state_->contexts[i]));
    loop(*state_->contexts.front());
    for (auto& thread : threads) thread.join();

    error_code ignored;
    state_->acceptor.close(ignored);
    const std::lock_guard guard(state_->errorLock);
    if (state_->fatalError.empty()) return {};
    return outcome::fail(state_->fatalError);
}

void Server::stop() { state_->stopAll(); }

void Server::stopGracefully(std::chrono::steady_clock::duration grace) {
    asio::post(state_->acceptor.get_executor(), [state = state_.get(), grace] { state->beginStop(grace); });
}

void Server::stopOnSignals(std::initializer_list<int> signals, std::chrono::steady_clock::duration grace,
                           std::function<void()> stopping) {
    state_->signals.emplace(state_->acceptor.get_executor());
    for (const int signal : signals) state_->signals->add(signal);
    state_->awaitSignal(std::move(stopping), grace);
}

std::size_t Server::openConnections() const { return state_->connections.open(); }

}  // namespace http
