#pragma once
// The steps of one request/response exchange that need no socket: preparing the parser, admitting
// a parsed head, running the router, and turning the handler's Response into the bytes to send.
// The connection (connection.cpp) runs them around its asynchronous reads and writes;
// serveBytes runs the very same steps over a buffer, so that the whole request handling can be
// driven without a network (the fuzz targets do).

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"
#include "http/router.hpp"

namespace http {

struct ConnectionLimits {
    std::size_t headLimit = 0;
    std::size_t bodyLimit = 0;  // for routes that set none
};

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A fresh parser for the next request on the connection, with the head limit in place. The body
// limit is set by admitHead, once the route is known.
void startParser(std::optional<RequestParser>& parser, const ConnectionLimits& limits);

// The answer to a failed read: 431, 413 or 400, or 0 when the client went away mid-message and
// the connection is simply closed.
int readFailureStatus(const boost::system::error_code& ec);

// Fills `request` (but for remoteAddress and body) from the parsed head and sets the route's body
// limit on the parser. Answers 0 when the body may be read, else the status to refuse with (see
// framingStatus for the framings refused).
int admitHead(RequestParser& parser, const Router& router, const ConnectionLimits& limits, Request& request);

// True when the client waits for "100 Continue" before sending its body.
bool expectsContinue(const RequestParser& parser);

inline constexpr std::string_view continueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

// The router's answer; an exception from a handler becomes a 500 here, so one faulty handler
// cannot take the server down.
Response serve(const Router& router, const Request& request) noexcept;

// The short plain-text answer to a request refused before any handler ran ("413 Request Entity
// Too Large").
Response errorAnswer(int status);

// What goes on the wire for one answer: the head, then either the in-memory body or `length`
// bytes of the open file `fd` from `offset` (the caller closes fd).
struct Outgoing {
    std::string head;
    bool sendBody = false;
    int fd = -1;
    std::uint64_t offset = 0;
    std::uint64_t remaining = 0;
};

// Prepares the answer to `request`: repairs an impossible status, decides whether the connection
// stays open (keepAlive is updated), opens the file body and sniffs its type when none is set.
// nullopt: close without a word (the handler aborted, or its file cannot be opened or read).
std::optional<Outgoing> prepareAnswer(Response& response, const Request& request, bool& keepAlive,
                                      bool http10);

// pread that does not give up on signals and reads until `size` bytes or the end of the file;
// -1 on error.
long readAt(int fd, char* out, std::size_t size, std::uint64_t offset);

// Serves the requests in `input` one after another as a connection whose client sent exactly
// these bytes and then stopped, and answers every byte the connection would write ("100 Continue"
// lines included) up to where it would close. Handlers run on the calling thread.
std::string serveBytes(const Router& router, std::string_view input, const ConnectionLimits& limits,
                       std::string_view remoteAddress);

}  // namespace http
