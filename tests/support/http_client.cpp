/*
 * Performs one blocking HTTP exchange per call and copies the parsed response into a plain Reply,
 * whose header lookups scan the copied list. A failed connect or write throws, while a failed read
 * is reported through the Reply.
 */
#include "http_client.hpp"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <strings.h>

namespace testing_support {

namespace beast = boost::beast;
namespace asio = boost::asio;

std::string Reply::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
}

bool Reply::hasHeader(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
    return false;
}

Reply send(unsigned short port, const Call& call) {
    Reply reply;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});

    beast::http::request<beast::http::string_body> request;
    request.method_string(call.method);
    request.target(call.target);
    request.version(11);
    request.set(beast::http::field::host, "127.0.0.1");
    request.set(beast::http::field::connection, "close");
    // insert adds to fields already present, so a repeated name, even Host, is sent twice rather
    // than replaced.
    for (const auto& [k, v] : call.headers) request.insert(k, v);
    request.body() = call.body;
    // Content-Length is computed from the body, so this must follow its assignment.
    if (!call.body.empty() || call.method == "POST" || call.method == "PATCH" || call.method == "UPDATE" ||
        call.method == "PUT")
        request.prepare_payload();
    beast::http::write(socket, request);

    beast::flat_buffer buffer;
    beast::http::response_parser<beast::http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // A HEAD response may announce a length but carries no body; without this the read would wait
    // for those bytes.
    parser.skip(call.method == "HEAD");
    beast::error_code ec;
    beast::http::read(socket, buffer, parser, ec);
    // Covers truncated, malformed and over-limit responses too; status then stays 0.
    if (ec) {
        reply.closedWithoutReply = true;
        return reply;
    }
    auto& response = parser.get();
    reply.status = static_cast<int>(response.result_int());
    for (const auto& field : response) reply.headers.emplace_back(field.name_string(), field.value());
    reply.body = response.body();
    return reply;
}

}  // namespace testing_support
