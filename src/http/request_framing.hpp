#pragma once
// Where a request's body ends. Only one reading of it may exist: a Transfer-Encoding this server
// cannot decode would leave the body's bytes to be read as the next request, so such heads are
// refused and their connections closed. And what the parser must hold whole before it can go on
// (a chunk-size line, the trailer section) is bounded, so that a client cannot grow the server's
// memory by never ending one.

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>

namespace http {

// The longest chunk-size line, its extensions and CRLF included.
inline constexpr std::size_t chunkLineLimit = 4096;

// The most that one read of a body asks of the socket, as Beast's own reads do.
inline constexpr std::size_t bodyReadSize = 64 * 1024;

// 0 when the body is framed in a way this server reads: by Content-Length, by a Transfer-Encoding
// of exactly "chunked" (in any letter case) on HTTP/1.1, or not at all. Otherwise the status to
// refuse with: 501 for codings this server cannot undo before a final "chunked" ("gzip, chunked"),
// 400 for everything else (no final "chunked", "chunked" twice, Transfer-Encoding together with
// Content-Length or on HTTP/1.0). `decodedAsChunked` is what the parser made of the head.
int framingStatus(const boost::beast::http::request_header<>& head, bool decodedAsChunked);

// Hands the buffered bytes of a body to its parser, as Beast's own reads do, but never more than
// the parser may hold at once: a chunk-size line over chunkLineLimit fails as bad_chunk (400),
// trailer fields over what the head left of the head limit as header_limit (431). Content-Length
// bodies go to the parser as they come.
class BodyFeed {
public:
    // `headBytes`: the size of this request's head, which the trailer shares `headLimit` with.
    BodyFeed(std::size_t headLimit, std::size_t headBytes);

    // Parses what `buffer` holds and takes it out of the buffer as it is used. Answers
    // need_more when the body goes on beyond it (read more into the buffer and call again),
    // success once the body is complete (the buffer keeps what follows it), else the error.
    boost::system::error_code feed(boost::beast::http::basic_parser<true>& parser,
                                   boost::beast::flat_buffer& buffer);

private:
    std::size_t trailerBudget_;
    // Once the last-chunk line is in: that line, the trailer fields and the blank line ending them.
    std::size_t trailerWindow_ = 0;
};

}  // namespace http
