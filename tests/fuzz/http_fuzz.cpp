// The server's whole request handling: the input is what a client sent on one connection, the
// output what the server would write back, through the same parser, limits, route table,
// handlers and response writer as a real connection. Handlers run against a database that
// refuses every connection (see server_directory.hpp), so API requests fail fast instead of
// waiting; pages, static files, redirects, the token gate and request decoding all run for real.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/empty_body.hpp>

#include "http/exchange.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "server_directory.hpp"

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view output) {
    std::fprintf(stderr, "%.*s:\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(std::min<std::size_t>(output.size(), 2000)), output.data());
    std::abort();
}

// Every answer must start with a head that an HTTP client can read. Not within the reading
// parser's default 8 KiB, though: a redirect's Location percent-escapes the request target, so a
// target near the server's head limit can come back three times as long.
void checkFirstHead(std::string_view output, std::size_t requestHeadLimit) {
    if (output.empty()) return;
    if (!output.starts_with("HTTP/1.1 ")) fail("output is not an HTTP answer", output);
    if (output.starts_with(http::continueAnswer)) output.remove_prefix(http::continueAnswer.size());
    if (output.empty()) return;
    boost::beast::http::response_parser<boost::beast::http::empty_body> parser;
    parser.eager(false);
    parser.header_limit(static_cast<std::uint32_t>(4 * requestHeadLimit));
    boost::system::error_code ec;
    parser.put(boost::asio::buffer(output.data(), output.size()), ec);
    if (ec || !parser.is_header_done()) fail("unreadable answer head: " + ec.message(), output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterServerDirectory(argc, argv);
    fuzz::serverRouter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const http::ServerOptions options;
    static const http::ConnectionLimits limits{options.headLimit, options.bodyLimit};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string output = http::serveBytes(fuzz::serverRouter(), input, limits, "127.0.0.1:40000");
    checkFirstHead(output, options.headLimit);
    return 0;
}
