#pragma once
// From Beast's parsed message to the plain Request handlers see.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>

#include <string>

#include "http/message.hpp"

namespace http {

// Fills method, target, rawPath, query, path and headers from the request header; body and
// remoteAddress are the caller's. False when the path holds a malformed escape ("%zz").
bool readRequestHead(const boost::beast::http::request_header<>& head, Request& out);

// "1.2.3.4:5678" (also for IPv4 clients reaching an IPv6 socket) or "[::1]:5678".
std::string formatRemoteAddress(const boost::asio::ip::tcp::endpoint& endpoint);

}  // namespace http
