/*
 * Turns a parsed request header into the plain fields of Request, and prints a peer's address. The
 * target is first reduced to its path and query, then cut at the first "?", and only the path is
 * decoded, so an escaped "?" stays part of the path. Fields are written as they are derived, so a
 * false return can leave the output partly filled.
 */
#include "http/wire_request.hpp"

#include "http/url.hpp"

namespace http {

namespace {

// An absolute-form target ("http://host/a?b"), which proxies send, is reduced to its path.
std::string_view originForm(std::string_view target) {
    if (target.empty() || target.front() == '/') return target;
    const auto scheme = target.find("://");
    if (scheme == std::string_view::npos) return target;
    const auto path = target.find_first_of("/?", scheme + 3);
    return path == std::string_view::npos ? std::string_view("/") : target.substr(path);
}

}  // namespace

bool readRequestHead(const boost::beast::http::request_header<>& head, Request& out) {
    out.method = std::string(head.method_string());
    out.target = std::string(head.target());

    // Neither a path nor a full URL ("api/x"): a malformed request, not something to redirect.
    const std::string_view target = out.target;
    if (target.empty() || (target.front() != '/' && target != "*" && target.find("://") == std::string_view::npos))
        return false;

    const std::string_view origin = originForm(out.target);
    // Only the first "?" cuts: "/a?b?c" has the query "b?c".
    const auto mark = origin.find('?');
    out.rawPath = std::string(origin.substr(0, mark));
    out.query = mark == std::string_view::npos ? std::string() : std::string(origin.substr(mark + 1));
    if (out.rawPath.empty()) out.rawPath.push_back('/');

    auto decoded = percentDecode(out.rawPath);
    if (!decoded) return false;
    out.path = std::move(*decoded);

    out.headers.fields.clear();
    for (const auto& field : head) out.headers.add(field.name_string(), field.value());
    return true;
}

std::string formatRemoteAddress(const boost::asio::ip::tcp::endpoint& endpoint) {
    namespace ip = boost::asio::ip;
    ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
    std::string out;
    if (address.is_v6()) out += '[';
    out += address.to_string();
    if (address.is_v6()) out += ']';
    out += ':';
    out += std::to_string(endpoint.port());
    return out;
}

}  // namespace http
