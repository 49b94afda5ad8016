#pragma once
// Behind a reverse proxy every connection comes from the proxy, which names the client in
// X-Real-IP (nginx: $remote_addr) and at the end of X-Forwarded-For. Those headers are believed
// only from the proxies the operator lists: anyone else could write any address into them.

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <vector>

#include "http/message.hpp"
#include "outcome/result.hpp"

namespace http {

class TrustedProxies {
public:
    // The addresses as the settings give them (IPv4 or IPv6); the first that is none is the reason.
    static outcome::Result<TrustedProxies> parse(const std::vector<std::string>& addresses);

    // An IPv4 peer reaching an IPv6 socket (::ffff:127.0.0.1) counts as its IPv4 address.
    bool includes(const boost::asio::ip::address& peer) const;

private:
    std::vector<boost::asio::ip::address> addresses_;
};

// The client a trusted proxy names: the last X-Real-IP field, else the last entry of the last
// X-Forwarded-For field (the one the nearest proxy appended), whichever holds an IP address.
// Given as the server gives a peer ("203.0.113.5:0", "[2001:db8::5]:0"), with port 0 since the
// proxy does not pass the client's port on; nullopt when neither header holds an address.
std::optional<std::string> forwardedClient(const Headers& headers);

}  // namespace http
