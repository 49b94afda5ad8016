#pragma once
// The status line and header block of a response, with the fields the server itself owns.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace http {

struct HeadContext {
    bool keepAlive = true;
    bool http10 = false;                // the request came as HTTP/1.0
    std::string_view sniffSample;       // first bytes of a file body, to guess its type
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// 1xx, 204 and 304 answers never carry a body, whatever the handler put in it.
bool statusAllowsBody(int status);

// Length of the body the response announces: the file's slice or the in-memory body.
std::uint64_t bodyLength(const Response& res);

// Adds what the handler left out (a sniffed Content-Type, Content-Length, Date, Connection) to
// res.headers and renders "HTTP/1.1 ..." up to and including the blank line. CR and LF inside a
// handler's header value become spaces, so a value built from user input cannot add fields.
std::string renderResponseHead(Response& res, const HeadContext& ctx);

// True when the handler asked for the connection to close ("Connection: close").
bool wantsClose(const Headers& headers);

}  // namespace http
