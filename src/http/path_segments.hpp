#pragma once
// A request's path below a route's prefix, in whole segments. It is split on the slashes the
// client sent, and each piece is decoded on its own, so that an escaped slash (%2F) stays inside
// its segment ("1%2Fcopy" is one segment) instead of acting as a separator. For routes that read
// parts of their path as names and ids; a route that reads its decoded path whole has no use for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace http {

// The segments after `prefix` (a subtree pattern such as "/api/weeks/"): none for the prefix
// itself; a trailing slash gives a last empty segment. nullopt when the path as sent does not
// begin with the prefix's own segments (an escaped slash or an escape inside them). A request
// made by hand, not read from the wire, may carry its decoded path only: it is split as it is.
std::optional<std::vector<std::string>> pathSegments(const Request& request, std::string_view prefix);

}  // namespace http
