/*
 * Decides which address counts as the client when a proxy relays the request. addressIn parses
 * both the configured proxies and the header entries, and includes unmaps the peer the same way,
 * so IPv4 addresses compare equal whether mapped or not. forwardedClient does not look at the
 * peer, so its caller must ask includes first.
 */
#include "http/forwarded_client.hpp"

#include <boost/asio/ip/tcp.hpp>

#include <string_view>

#include "http/wire_request.hpp"

namespace http {

namespace ip = boost::asio::ip;

namespace {

ip::address unmapped(ip::address address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, address.to_v6());
    return address;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text yields an empty view, which addressIn then rejects as no address.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<ip::address> addressIn(std::string_view text) {
    text = trimmed(text);
    boost::system::error_code ec;
    const ip::address address = ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    return unmapped(address);
}

// The value of the last field named `name`, if any.
std::optional<std::string_view> lastField(const Headers& headers, std::string_view name) {
    std::optional<std::string_view> value;
    for (const auto& [field, text] : headers.fields)
        if (equalsIgnoreCase(field, name)) value = text;
    return value;
}

}  // namespace

outcome::Result<TrustedProxies> TrustedProxies::parse(const std::vector<std::string>& addresses) {
    TrustedProxies proxies;
    for (const auto& text : addresses) {
        const auto address = addressIn(text);
        // One bad entry rejects the whole list, rather than leaving a proxy out silently.
        if (!address) return outcome::fail("trusted proxy \"" + text + "\" is not an IP address");
        proxies.addresses_.push_back(*address);
    }
    return proxies;
}

bool TrustedProxies::includes(const ip::address& peer) const {
    const ip::address address = unmapped(peer);
    for (const auto& proxy : addresses_)
        if (proxy == address) return true;
    return false;
}

std::optional<std::string> forwardedClient(const Headers& headers) {
    std::optional<ip::address> client;
    if (const auto realIp = lastField(headers, "X-Real-IP")) client = addressIn(*realIp);
    // Also reached when X-Real-IP is present but does not parse.
    if (!client) {
        if (const auto forwarded = lastField(headers, "X-Forwarded-For")) {
            const auto comma = forwarded->rfind(',');
            // From "a, b" this takes " b", trimmed by addressIn; if that is no address, earlier
            // entries are not tried.
            client = addressIn(comma == std::string_view::npos ? *forwarded : forwarded->substr(comma + 1));
        }
    }
    if (!client) return std::nullopt;
    return formatRemoteAddress(ip::tcp::endpoint(*client, 0));
}

}  // namespace http
