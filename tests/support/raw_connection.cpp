/*
 * Drives a blocking IPv4 socket directly and leaves only the parsing of answers to Beast. Bytes
 * pass from the socket into pending_ and from there into a parser made anew for each answer; what
 * the parser does not use stays in pending_ for the next call. The object owns its descriptor, and
 * -1 marks it as unconnected.
 */
#include "raw_connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cerrno>
#include <utility>

namespace testing_support {

namespace bhttp = boost::beast::http;

RawConnection::RawConnection(unsigned short port, const char* host) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // On any failure the constructor returns with fd_ still -1, so callers must ask connected().
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pending_(std::move(other.pending_)) {}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        pending_ = std::move(other.pending_);
    }
    return *this;
}

void RawConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

bool RawConnection::send(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

long RawConnection::readMore(std::chrono::steady_clock::time_point deadline) {
    if (fd_ < 0) return 0;
    for (;;) {
        // Recomputed on each pass, so an interrupted wait does not extend the deadline. Less than
        // a whole millisecond left counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        char buffer[16 * 1024];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // A reset counts as the end of the stream, like an orderly close.
        if (n < 0) return errno == ECONNRESET ? 0 : -1;
        pending_.append(buffer, static_cast<std::size_t>(n));
        return n;
    }
}

Reply RawConnection::receive(std::chrono::milliseconds timeout, bool head) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(boost::none);
    // An answer to HEAD may announce a length but carries no body; without this the parser would
    // wait for one.
    parser.skip(head);
    Reply reply;
    for (;;) {
        boost::system::error_code ec;
        std::size_t used = 0;
        if (!pending_.empty()) {
            used = parser.put(boost::asio::buffer(pending_), ec);
            pending_.erase(0, used);
        }
        if (!ec && parser.is_done()) break;
        // need_more only means that the message is still incomplete; other errors end the attempt.
        if (ec && ec != bhttp::error::need_more) {
            reply.closedWithoutReply = true;
            return reply;
        }
        if (used > 0 && !pending_.empty()) continue;  // the parser takes a message piece by piece
        const long n = readMore(deadline);
        if (n == 0) {
            // The stream ended before any byte of an answer, so there is nothing to complete.
            if (!parser.got_some()) {
                reply.closedWithoutReply = true;
                return reply;
            }
            // A body that runs to the end of the stream is complete there.
            parser.put_eof(ec);
            if (ec || !parser.is_done()) {
                reply.closedWithoutReply = true;
                return reply;
            }
            break;
        }
        if (n < 0) {
            reply.closedWithoutReply = true;
            return reply;
        }
    }
    auto& response = parser.get();
    reply.status = static_cast<int>(response.result_int());
    for (const auto& field : response) reply.headers.emplace_back(field.name_string(), field.value());
    reply.body = response.body();
    return reply;
}

bool RawConnection::closedByServer(std::chrono::milliseconds timeout) {
    // Bytes left over from an earlier read already count as something more sent.
    if (!pending_.empty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    return readMore(deadline) == 0 && pending_.empty();
}

}  // namespace testing_support
