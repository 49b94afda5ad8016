/*
 * Carries a request from parsed head to finished answer bytes. The order is startParser, the
 * header read, admitHead, the body read, serve and prepareAnswer, because the body limit depends
 * on the route and the route on the head. A refusal on the way is a nonzero status from
 * readFailureStatus or admitHead, answered through errorAnswer before closing. serveBytes plays
 * the whole sequence in a loop over a string, with a fresh parser for each request but one buffer
 * throughout, so bytes read past one message begin the next.
 */
#include "http/exchange.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "http/file_serving.hpp"
#include "http/request_framing.hpp"
#include "http/response_head.hpp"
#include "http/wire_request.hpp"

namespace http {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using error_code = boost::system::error_code;

namespace {

constexpr std::size_t sniffSampleSize = 512;

Response plainAnswer(int status, std::string body) {
    Response res;
    res.status = status;
    res.headers.set("Content-Type", "text/plain; charset=utf-8");
    res.body = std::move(body);
    return res;
}

// A client that has sent `input` and then closed its side: Beast's synchronous reads over it run
// the same parser steps as the connection's asynchronous ones over a socket.
class InputStream {
public:
    explicit InputStream(std::string_view input) : rest_(input) {}

    template <class MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers, error_code& ec) {
        ec = {};
        // Eof is reported only on the read after the last bytes, so those still arrive with
        // success.
        if (rest_.empty()) {
            ec = asio::error::eof;
            return 0;
        }
        const std::size_t n = asio::buffer_copy(buffers, asio::buffer(rest_.data(), rest_.size()));
        rest_.remove_prefix(n);
        return n;
    }

    template <class MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers) {
        error_code ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

private:
    std::string_view rest_;
};

// The body read as the connection reads it (Connection::readBody): what is buffered goes through
// the feed, and the stream is read whenever the feed needs more.
error_code readBody(InputStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser, BodyFeed& feed) {
    for (;;) {
        error_code ec = feed.feed(parser, buffer);
        if (ec != bhttp::error::need_more) return ec;
        const std::size_t n = stream.read_some(buffer.prepare(boost::beast::read_size(buffer, bodyReadSize)), ec);
        buffer.commit(n);
        // An end inside the body becomes partial_message, which readFailureStatus maps to 0, so
        // the connection closes without an answer.
        if (ec == asio::error::eof) return bhttp::error::partial_message;
        if (ec) return ec;
    }
}

// Appends the file slice of an answer to `out`; false when it cannot be read in full, where the
// connection would close with the body short of its length.
bool appendFile(std::string& out, Outgoing& answer) {
    std::string chunk;
    while (answer.remaining > 0) {
        // 150000 bytes go out as 65536, 65536 and 18928. The minimum is taken in 64 bits, so the
        // cast cannot cut a large length.
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(answer.remaining, 64 * 1024)));
        const long n = readAt(answer.fd, chunk.data(), chunk.size(), answer.offset);
        if (n <= 0) return false;
        out.append(chunk.data(), static_cast<std::size_t>(n));
        answer.offset += static_cast<std::uint64_t>(n);
        answer.remaining -= static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

// Emplacing destroys the previous parser, so whatever is needed from it must have been moved out
// first. Lifting the body limit matters because Beast's default for requests would otherwise
// refuse a large Content-Length during the header read, before the route could allow it.
void startParser(std::optional<RequestParser>& parser, const ConnectionLimits& limits) {
    parser.emplace();
    // Beast takes 32 bits here; without the clamp a limit of 4294967296 would wrap to 0.
    parser->header_limit(static_cast<std::uint32_t>(
        std::min<std::size_t>(limits.headLimit, std::numeric_limits<std::uint32_t>::max())));
    // The body limit depends on the route, known only once the header is in.
    parser->body_limit(boost::none);
}

int readFailureStatus(const error_code& ec) {
    // The two limit errors share Beast's category with the general ones, so they must be tested
    // before the 400 below.
    if (ec == bhttp::error::header_limit) return 431;
    if (ec == bhttp::error::body_limit) return 413;
    // The client closing mid-message is not worth an answer; anything else Beast rejects is.
    const bool protocolError = ec.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
                               ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
    return protocolError ? 400 : 0;
}

int admitHead(RequestParser& parser, const Router& router, const ConnectionLimits& limits, Request& request) {
    if (!readRequestHead(parser.get().base(), request)) return 400;
    if (const int status = framingStatus(parser.get().base(), parser.chunked())) return status;
    std::size_t limit = router.bodyLimitFor(request.path);
    if (limit == 0) limit = limits.bodyLimit;
    // A declared length is refused before the body is read on: with a limit of 1000, 1001 gets 413
    // and 1000 passes. A chunked body declares none and is held to the parser's limit as its
    // chunks arrive.
    if (const auto length = parser.content_length(); length && *length > limit) return 413;
    parser.body_limit(limit);
    return 0;
}

bool expectsContinue(const RequestParser& parser) {
    const auto& head = parser.get().base();
    if (head.version() < 11) return false;
    const auto it = head.find(bhttp::field::expect);
    return it != head.end() && equalsIgnoreCase(it->value(), "100-continue");
}

Response serve(const Router& router, const Request& request) noexcept {
    try {
        Response res;
        router.serve(res, request);
        return res;
    } catch (...) {
        Response res = plainAnswer(500, "Internal Server Error\n");
        res.headers.set("X-Content-Type-Options", "nosniff");
        return res;
    }
}

Response errorAnswer(int status) {
    return plainAnswer(status, std::to_string(status) + " " + std::string(statusText(status)));
}

std::optional<Outgoing> prepareAnswer(Response& response, const Request& request, bool& keepAlive, bool http10) {
    if (response.abort) return std::nullopt;
    // A status line has room for exactly three digits. Replacing the whole response also drops the
    // handler's headers and file, so the steps below see only the plain answer.
    if (response.status < 100 || response.status > 999) response = plainAnswer(500, "Internal Server Error\n");

    keepAlive = keepAlive && !wantsClose(response.headers);
    Outgoing answer;
    answer.sendBody = request.method != "HEAD" && statusAllowsBody(response.status);

    std::string sample;
    if (response.file) {
        // A descriptor the handler already opened is preferred, and release hands over its
        // ownership; from here on this function closes it on failure and the caller on success.
        answer.fd = response.file->opened && response.file->opened->fd() >= 0
                        ? response.file->opened->release()
                        : ::open(response.file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (answer.fd < 0) return std::nullopt;
        answer.offset = response.file->offset;
        // Without a body nothing is streamed, yet the file is still opened, so a HEAD request
        // fails on a file that cannot be opened just as GET does, and its type can still be
        // sniffed.
        answer.remaining = answer.sendBody ? response.file->length : 0;
        if (!response.headers.has("Content-Type") && response.file->length > 0) {
            sample.resize(std::min<std::uint64_t>(sniffSampleSize, response.file->length));
            const long n = readAt(answer.fd, sample.data(), sample.size(), answer.offset);
            if (n < 0) {
                ::close(answer.fd);
                return std::nullopt;
            }
            sample.resize(static_cast<std::size_t>(n));
        }
    }

    HeadContext context;
    context.keepAlive = keepAlive;
    context.http10 = http10;
    context.sniffSample = sample;
    answer.head = renderResponseHead(response, context);
    return answer;
}

// Short reads continue where they stopped: 300 of 512 bytes leads to a request for 212 at offset +
// 300. pread leaves the descriptor's own position alone, and a result below size means the file
// ended.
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

std::string serveBytes(const Router& router, std::string_view input, const ConnectionLimits& limits,
                       std::string_view remoteAddress) {
    InputStream stream(input);
    boost::beast::flat_buffer buffer;
    std::optional<RequestParser> parser;
    std::string out;

    // Writes one answer; false when the connection closes after it (or instead of it).
    const auto answer = [&](Response& response, const Request& request, bool keepAlive, bool http10) {
        std::optional<Outgoing> outgoing = prepareAnswer(response, request, keepAlive, http10);
        if (!outgoing) return false;
        out += outgoing->head;
        bool whole = true;
        if (outgoing->fd >= 0) {
            whole = appendFile(out, *outgoing);
            ::close(outgoing->fd);
        } else if (outgoing->sendBody) {
            out += response.body;
        }
        return whole && keepAlive;
    };
    // Passes keepAlive as false, since after a refusal the unread rest of the message would be
    // parsed as a new request.
    const auto refuse = [&](int status, const Request& request, bool http10) {
        Response response = errorAnswer(status);
        answer(response, request, false, http10);
    };

    for (;;) {
        Request request;
        startParser(parser, limits);
        error_code ec;
        const std::size_t headBytes = bhttp::read_header(stream, buffer, *parser, ec);
        if (ec) {
            // Input that ends between requests arrives here as end_of_stream with status 0, which
            // is the ordinary way out of the loop.
            if (const int status = readFailureStatus(ec)) refuse(status, request, false);
            return out;
        }
        const bool http10 = parser->get().version() < 11;
        const bool keepAlive = parser->keep_alive();
        request.remoteAddress = std::string(remoteAddress);
        if (const int status = admitHead(*parser, router, limits, request)) {
            refuse(status, request, http10);
            return out;
        }
        // Asked only while a body is outstanding; the rest of that body stays unread, so this
        // answer must end the connection.
        if (!parser->is_done() && router.answersWithoutBody(request)) {
            Response response = serve(router, request);
            answer(response, request, false, http10);
            return out;
        }
        if (!parser->is_done()) {
            // Comes after admitHead so that a client about to be refused there is not told to send
            // its body.
            if (expectsContinue(*parser)) out += continueAnswer;
            BodyFeed feed(limits.headLimit, headBytes);
            ec = readBody(stream, buffer, *parser, feed);
            if (ec) {
                if (const int status = readFailureStatus(ec)) refuse(status, request, http10);
                return out;
            }
        }
        request.body = std::move(parser->get().body());
        Response response = serve(router, request);
        if (!answer(response, request, keepAlive, http10)) return out;
    }
}

}  // namespace http
