#pragma once
// One client connection: reads requests one after another, has the router answer each on the
// worker pool, and writes the answers back. Everything touching the socket runs on the socket's
// strand; the handler runs elsewhere, so a slow handler never holds an I/O thread and an idle
// client holds no thread at all.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http/connection_registry.hpp"
#include "http/exchange.hpp"
#include "http/message.hpp"
#include "http/request_framing.hpp"
#include "http/router.hpp"
#include "http/timeouts.hpp"

namespace http {

// The threads that run the handlers: `workers` for most routes, `longWork` for those registered
// with Router::handleLongWork.
struct HandlerPools {
    boost::asio::thread_pool& workers;
    boost::asio::thread_pool& longWork;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(boost::asio::ip::tcp::socket socket, std::string remoteAddress, const Router& router,
               HandlerPools pools, ConnectionLimits limits, ConnectionTimeouts timeouts = {},
               ConnectionRegistry* registry = nullptr, bool viaProxy = false);
    ~Connection();

    void start();

    // For a graceful stop, safe from any thread: a request whose handler has started is answered
    // (with Connection: close) and the connection then closes; one not yet wholly read, or none at
    // all, is closed at once and no handler runs for it.
    void finishAndClose();

private:
    using error_code = boost::system::error_code;

    void readHeader();
    void readHead();
    void armDeadline(ConnectionTimeouts::Duration after);
    void clearDeadline();
    void waitForDeadline();
    void onHeader(error_code ec, std::size_t headBytes);
    void readBody();
    void onBody(error_code ec);
    void dispatch();
    void respond();
    void onWritten(error_code ec);
    void writeFileChunk();
    void finishResponse();
    void answerError(int status);
    void closeGracefully();
    void drain();
    void closeNow();
    void onFinishAndClose();

    boost::asio::ip::tcp::socket socket_;
    const std::string remoteAddress_;
    const bool viaProxy_;  // the peer is a trusted proxy, which names the client in the headers
    const Router& router_;
    const HandlerPools pools_;
    const ConnectionLimits limits_;
    const ConnectionTimeouts timeouts_;
    ConnectionRegistry* const registry_;
    boost::asio::steady_timer deadline_;
    std::chrono::steady_clock::time_point deadlineAt_ = std::chrono::steady_clock::time_point::max();
    bool deadlineWaiting_ = false;  // a wait on deadline_ is running
    std::uint64_t deadlineWaits_ = 0;  // numbers the waits, so that a replaced one keeps quiet

    boost::beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<BodyFeed> body_;
    Request request_;
    Response response_;
    bool keepAlive_ = false;
    bool http10_ = false;
    bool answering_ = false;  // from a handler's start (or an error answer) until its answer is out
    bool closing_ = false;    // the server is stopping: no further request is read or run
    bool servedOne_ = false;     // a request has been answered on this connection
    bool awaitingNext_ = false;  // kept alive after an answer, and nothing of the next request here yet
    bool lastCall_ = false;      // stopping, but the request already on its way here is still served
    bool lingering_ = false;  // the last answer is out and the connection closes by itself shortly
    bool drained_ = false;    // while lingering, the client has sent more

    std::string head_;
    int file_ = -1;
    std::uint64_t fileOffset_ = 0;
    std::uint64_t fileRemaining_ = 0;

    boost::asio::steady_timer linger_;
    std::vector<char> discard_;
};

}  // namespace http
