#include "connection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "response_head.hpp"
#include "wire_request.hpp"

namespace http {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;

namespace {

constexpr std::size_t fileChunkSize = 64 * 1024;
constexpr std::size_t sniffSampleSize = 512;

// After an error answer the client may still be sending the body we refused. Reading and
// dropping it for a moment before closing keeps the kernel from resetting the connection, which
// could discard our answer before the client has read it.
constexpr auto lingerTime = std::chrono::seconds(1);

bool isProtocolError(const boost::system::error_code& ec) {
    // The client closing mid-message is not worth an answer; anything else Beast rejects is.
    return ec.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
           ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
}

bool expectsContinue(const bhttp::request_header<>& head) {
    const auto it = head.find(bhttp::field::expect);
    return it != head.end() && equalsIgnoreCase(it->value(), "100-continue");
}

Response plainAnswer(int status, std::string body) {
    Response res;
    res.status = status;
    res.headers.set("Content-Type", "text/plain; charset=utf-8");
    res.body = std::move(body);
    return res;
}

// The handler's exceptions end here, so one faulty page cannot take the server down.
Response serve(const Router& router, const Request& req) noexcept {
    try {
        Response res;
        router.serve(res, req);
        return res;
    } catch (...) {
        Response res = plainAnswer(500, "Internal Server Error\n");
        res.headers.set("X-Content-Type-Options", "nosniff");
        return res;
    }
}

// pread that does not give up on signals and reads until `size` bytes or the end of the file.
long readAt(int fd, char* out, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, std::string remoteAddress, const Router& router,
                       asio::thread_pool& workers, ConnectionLimits limits)
    : socket_(std::move(socket)),
      remoteAddress_(std::move(remoteAddress)),
      router_(router),
      workers_(workers),
      limits_(limits),
      linger_(socket_.get_executor()) {}

Connection::~Connection() {
    if (file_ >= 0) ::close(file_);
}

void Connection::start() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
}

void Connection::readHeader() {
    request_ = Request{};
    response_ = Response{};
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(
        std::min<std::size_t>(limits_.headLimit, std::numeric_limits<std::uint32_t>::max())));
    // The body limit depends on the route, known only once the header is in.
    parser_->body_limit(boost::none);
    bhttp::async_read_header(socket_, buffer_, *parser_,
                             [self = shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
}

void Connection::onHeader(error_code ec) {
    if (ec == bhttp::error::header_limit) return answerError(431);
    if (ec) return isProtocolError(ec) ? answerError(400) : closeNow();

    const auto& head = parser_->get().base();
    http10_ = head.version() < 11;
    keepAlive_ = parser_->keep_alive();
    request_.remoteAddress = remoteAddress_;
    if (!readRequestHead(head, request_)) return answerError(400);

    std::size_t limit = router_.bodyLimitFor(request_.path);
    if (limit == 0) limit = limits_.bodyLimit;
    if (const auto length = parser_->content_length(); length && *length > limit) return answerError(413);
    parser_->body_limit(limit);

    if (parser_->is_done()) return dispatch();
    if (!http10_ && expectsContinue(head)) {
        static constexpr std::string_view interim = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(interim.data(), interim.size()),
                          [self = shared_from_this()](error_code ec, std::size_t) {
                              if (ec) return self->closeNow();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void Connection::readBody() {
    bhttp::async_read(socket_, buffer_, *parser_,
                      [self = shared_from_this()](error_code ec, std::size_t) { self->onBody(ec); });
}

void Connection::onBody(error_code ec) {
    if (ec == bhttp::error::body_limit) return answerError(413);
    if (ec) return isProtocolError(ec) ? answerError(400) : closeNow();
    request_.body = std::move(parser_->get().body());
    dispatch();
}

void Connection::dispatch() {
    // Nothing on the strand touches request_ or response_ until respond() is posted back, so the
    // worker has them to itself.
    asio::post(workers_, [self = shared_from_this()] {
        self->response_ = serve(self->router_, self->request_);
        asio::post(self->socket_.get_executor(), [self] { self->respond(); });
    });
}

void Connection::respond() {
    if (response_.abort) return closeNow();
    if (response_.status < 100 || response_.status > 999) response_ = plainAnswer(500, "Internal Server Error\n");

    keepAlive_ = keepAlive_ && !wantsClose(response_.headers);
    const bool sendBody = request_.method != "HEAD" && statusAllowsBody(response_.status);

    std::string sample;
    if (response_.file) {
        file_ = ::open(response_.file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file_ < 0) return closeNow();
        fileOffset_ = response_.file->offset;
        fileRemaining_ = sendBody ? response_.file->length : 0;
        if (!response_.headers.has("Content-Type") && response_.file->length > 0) {
            sample.resize(std::min<std::uint64_t>(sniffSampleSize, response_.file->length));
            const long n = readAt(file_, sample.data(), sample.size(), fileOffset_);
            if (n < 0) return closeNow();
            sample.resize(static_cast<std::size_t>(n));
        }
    }

    HeadContext context;
    context.keepAlive = keepAlive_;
    context.http10 = http10_;
    context.sniffSample = sample;
    head_ = renderResponseHead(response_, context);

    std::vector<asio::const_buffer> buffers{asio::buffer(head_)};
    if (sendBody && !response_.file) buffers.push_back(asio::buffer(response_.body));
    asio::async_write(socket_, buffers,
                      [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
}

void Connection::onWritten(error_code ec) {
    if (ec) return closeNow();
    if (fileRemaining_ > 0) return writeFileChunk();
    finishResponse();
}

void Connection::writeFileChunk() {
    chunk_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fileRemaining_, fileChunkSize)));
    const long n = readAt(file_, chunk_.data(), chunk_.size(), fileOffset_);
    // A file that shrank or cannot be read leaves the body short of its Content-Length; closing
    // is the only way left to tell the client.
    if (n <= 0) return closeNow();
    fileOffset_ += static_cast<std::uint64_t>(n);
    fileRemaining_ -= static_cast<std::uint64_t>(n);
    asio::async_write(socket_, asio::buffer(chunk_.data(), static_cast<std::size_t>(n)),
                      [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
}

void Connection::finishResponse() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!keepAlive_) return closeGracefully();
    readHeader();
}

void Connection::answerError(int status) {
    keepAlive_ = false;
    response_ = plainAnswer(status, std::to_string(status) + " " + std::string(statusText(status)));
    respond();
}

void Connection::closeGracefully() {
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
    socket_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](error_code ec, std::size_t) {
        if (ec) return self->closeNow();
        self->drain();
    });
}

void Connection::closeNow() {
    linger_.cancel();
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
