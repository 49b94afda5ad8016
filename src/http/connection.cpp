#include "http/connection.hpp"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "http/forwarded_client.hpp"

namespace http {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;

namespace {

constexpr std::size_t fileTurnSize = 1024 * 1024;

// After an error answer the client may still be sending the body we refused. Reading and
// dropping it for a moment before closing keeps the kernel from resetting the connection, which
// could discard our answer before the client has read it.
constexpr auto lingerTime = std::chrono::seconds(1);

// How long a stop leaves a kept-alive connection for the request that may be on its way (see
// onFinishAndClose). A proxy sends the next request on a connection it keeps the moment it has
// one, so on a network such a request is here within this.
constexpr auto lastCallTime = std::chrono::milliseconds(250);

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, std::string remoteAddress, const Router& router,
                       HandlerPools pools, ConnectionLimits limits, ConnectionTimeouts timeouts,
                       ConnectionRegistry* registry, bool viaProxy)
    : socket_(std::move(socket)),
      remoteAddress_(std::move(remoteAddress)),
      viaProxy_(viaProxy),
      router_(router),
      pools_(pools),
      limits_(limits),
      timeouts_(timeouts),
      registry_(registry),
      deadline_(socket_.get_executor()),
      linger_(socket_.get_executor()) {}

Connection::~Connection() {
    if (file_ >= 0) ::close(file_);
    if (registry_) registry_->leave(this);
}

void Connection::start() {
    // Non-blocking for our own calls too: a write is tried at once (respond) and sendfile(2)
    // must never wait; the asynchronous operations do the waiting.
    error_code ec;
    socket_.non_blocking(true, ec);
    if (ec) return closeNow();
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
}

void Connection::finishAndClose() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->onFinishAndClose(); });
}

void Connection::onFinishAndClose() {
    closing_ = true;
    // A kept-alive connection between two requests: a proxy in front may be sending the next one
    // this very moment, and a connection closed under it loses that request (a proxy resends only
    // once, and may pick another of its connections that the stop is closing just as well). So it
    // gets a short last call: a request that arrives is served, with Connection: close; none, and
    // it closes when the call is over. A connection that has never been answered is closed now.
    if (!answering_ && !lingering_ && awaitingNext_) {
        lastCall_ = true;
        return armDeadline(lastCallTime);
    }
    if (!answering_ && !lingering_) return closeNow();
    // A lingering connection whose client is still sending (a body that was refused) is left to
    // close by itself: closing on unread bytes resets the connection, which could discard the
    // answer before the client has read it. One that has sent nothing since is closed now, with
    // no reset: the answer is already with the kernel, and waiting for the client to close would
    // hold the stop for the whole linger time.
    if (lingering_ && !drained_) {
        error_code ec;
        if (socket_.available(ec) == 0 && !ec) closeNow();
    }
}

void Connection::readHeader() {
    if (closing_) return closeNow();
    request_ = Request{};
    response_ = Response{};
    startParser(parser_, limits_);
    // A pipelined request is already here; otherwise the connection idles until the client
    // speaks, and only then does the head's own, shorter, time start.
    if (buffer_.size() > 0) return readHead();
    armDeadline(timeouts_.idle);
    awaitingNext_ = servedOne_;
    socket_.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
        self->awaitingNext_ = false;
        if (ec) return self->closeNow();
        self->readHead();
    });
}

void Connection::readHead() {
    armDeadline(timeouts_.head);
    bhttp::async_read_header(socket_, buffer_, *parser_,
                             [self = shared_from_this()](error_code ec, std::size_t headBytes) {
                                 self->onHeader(ec, headBytes);
                             });
}

// The timer is not moved for every step of every request: cancelling a wait costs a completion
// handed to another I/O thread, which cost more than a small request itself. A wait that ends
// before the current deadline simply waits again until then, so a keep-alive connection's timer
// fires about once per time-out, whatever the number of requests.
void Connection::armDeadline(ConnectionTimeouts::Duration after) {
    deadlineAt_ = std::chrono::steady_clock::now() + after;
    // A wait already running that ends later than the new deadline would end too late.
    if (deadlineWaiting_ && deadline_.expiry() <= deadlineAt_) return;
    waitForDeadline();
}

void Connection::waitForDeadline() {
    deadlineWaiting_ = true;
    const std::uint64_t wait = ++deadlineWaits_;
    deadline_.expires_at(deadlineAt_);  // ends a wait still running, which then sees it was replaced
    deadline_.async_wait([self = shared_from_this(), wait](error_code ec) {
        if (wait != self->deadlineWaits_) return;
        self->deadlineWaiting_ = false;
        if (ec) return;
        if (self->deadlineAt_ == asio::steady_timer::time_point::max()) return;
        if (self->deadlineAt_ > std::chrono::steady_clock::now()) return self->waitForDeadline();
        self->closeNow();
    });
}

void Connection::clearDeadline() { deadlineAt_ = asio::steady_timer::time_point::max(); }

void Connection::onHeader(error_code ec, std::size_t headBytes) {
    if (ec) {
        const int status = readFailureStatus(ec);
        return status != 0 ? answerError(status) : closeNow();
    }

    http10_ = parser_->get().version() < 11;
    keepAlive_ = parser_->keep_alive();
    request_.remoteAddress = remoteAddress_;
    if (const int status = admitHead(*parser_, router_, limits_, request_)) return answerError(status);
    if (viaProxy_)
        if (auto client = forwardedClient(request_.headers)) request_.remoteAddress = std::move(*client);

    if (parser_->is_done()) return dispatch();
    if (router_.answersWithoutBody(request_)) {
        // Answered from the head alone (and before any "100 Continue"): the body is never read
        // into memory, only drained for a moment while the connection closes.
        keepAlive_ = false;
        return dispatch();
    }
    body_.emplace(limits_.headLimit, headBytes);
    armDeadline(timeouts_.body);
    if (expectsContinue(*parser_)) {
        asio::async_write(socket_, asio::buffer(continueAnswer.data(), continueAnswer.size()),
                          [self = shared_from_this()](error_code ec, std::size_t) {
                              if (ec) return self->closeNow();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

// Beast's own read would hand the parser all it has buffered, however long the chunk line or
// trailer it holds grows; the feed bounds those.
void Connection::readBody() {
    const error_code ec = body_->feed(*parser_, buffer_);
    if (ec != bhttp::error::need_more) return onBody(ec);
    const auto space = buffer_.prepare(boost::beast::read_size(buffer_, bodyReadSize));
    socket_.async_read_some(space, [self = shared_from_this()](error_code ec, std::size_t n) {
        self->buffer_.commit(n);
        if (ec == asio::error::eof) return self->onBody(bhttp::error::partial_message);
        if (ec) return self->onBody(ec);
        self->readBody();
    });
}

void Connection::onBody(error_code ec) {
    if (ec) {
        const int status = readFailureStatus(ec);
        return status != 0 ? answerError(status) : closeNow();
    }
    request_.body = std::move(parser_->get().body());
    dispatch();
}

void Connection::dispatch() {
    // A read that completed just as the stop arrived: the request was not started, so it is not,
    // unless it is the one a kept-alive connection's last call waited for.
    if (closing_ && !lastCall_) return closeNow();
    answering_ = true;
    servedOne_ = true;
    clearDeadline();  // a slow handler is the server's own doing, not the client's
    const Lane lane = router_.laneFor(request_.path);
    if (lane == Lane::IoThread) {
        response_ = serve(router_, request_);
        return respond();
    }
    // Nothing on the strand touches request_ or response_ until respond() is posted back, so the
    // worker has them to itself.
    asio::post(lane == Lane::LongWork ? pools_.longWork : pools_.workers, [self = shared_from_this()] {
        self->response_ = serve(self->router_, self->request_);
        asio::post(self->socket_.get_executor(), [self] { self->respond(); });
    });
}

namespace {

// Takes the first `written` bytes off the front of a buffer sequence.
void dropWritten(std::vector<asio::const_buffer>& buffers, std::size_t written) {
    auto done = buffers.begin();
    while (done != buffers.end() && written >= done->size()) {
        written -= done->size();
        ++done;
    }
    buffers.erase(buffers.begin(), done);
    if (!buffers.empty()) buffers.front() += written;
}

}  // namespace

void Connection::respond() {
    // The client learns that this answer is the connection's last.
    if (closing_) keepAlive_ = false;
    std::optional<Outgoing> outgoing = prepareAnswer(response_, request_, keepAlive_, http10_);
    if (!outgoing) return closeNow();
    head_ = std::move(outgoing->head);
    file_ = outgoing->fd;
    fileOffset_ = outgoing->offset;
    fileRemaining_ = outgoing->remaining;

    std::vector<asio::const_buffer> buffers{asio::buffer(head_)};
    if (outgoing->sendBody && !response_.file) buffers.push_back(asio::buffer(response_.body));
    // Most answers fit in the socket's send buffer: written at once, they need no turn of the
    // event loop. What did not fit is written asynchronously.
    error_code ec;
    const std::size_t written = socket_.write_some(buffers, ec);
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return closeNow();
    dropWritten(buffers, written);
    if (buffers.empty()) return onWritten({});
    armDeadline(timeouts_.write);
    asio::async_write(socket_, buffers,
                      [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
}

void Connection::onWritten(error_code ec) {
    if (ec) return closeNow();
    if (fileRemaining_ > 0) return writeFileChunk();
    finishResponse();
}

void Connection::writeFileChunk() {
    // sendfile(2) hands the file's cached pages to the socket inside the kernel: no copy through
    // this process and no buffer kept per connection. One call per turn, so that a large file
    // does not hold the I/O thread from the other connections.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(fileRemaining_, fileTurnSize));
    auto offset = static_cast<off_t>(fileOffset_);
    ssize_t n;
    do n = ::sendfile(socket_.native_handle(), file_, &offset, want);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) n = 0;
    else if (n <= 0) return closeNow();  // a file that shrank or broke: the body stays short
    fileOffset_ += static_cast<std::uint64_t>(n);
    fileRemaining_ -= static_cast<std::uint64_t>(n);
    if (fileRemaining_ == 0) return finishResponse();
    if (static_cast<std::size_t>(n) == want) {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->writeFileChunk(); });
        return;
    }
    // The socket's buffer is full: go on once the client has read some of it.
    armDeadline(timeouts_.write);
    socket_.async_wait(asio::ip::tcp::socket::wait_write, [self = shared_from_this()](error_code ec) {
        if (ec) return self->closeNow();
        self->writeFileChunk();
    });
}

void Connection::finishResponse() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    answering_ = false;
    if (!keepAlive_ || closing_) return closeGracefully();
    readHeader();
}

void Connection::answerError(int status) {
    answering_ = true;
    keepAlive_ = false;
    response_ = errorAnswer(status);
    respond();
}

void Connection::closeGracefully() {
    lingering_ = true;
    error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) return closeNow();
    linger_.expires_after(lingerTime);
    linger_.async_wait([self = shared_from_this()](error_code ec) {
        if (ec != asio::error::operation_aborted) self->closeNow();
    });
    drain();
}

void Connection::drain() {
    discard_.resize(16 * 1024);
    socket_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](error_code ec, std::size_t n) {
        if (ec) return self->closeNow();
        if (n > 0) self->drained_ = true;
        self->drain();
    });
}

void Connection::closeNow() {
    linger_.cancel();
    deadline_.cancel();
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!socket_.is_open()) return;
    error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

}  // namespace http
