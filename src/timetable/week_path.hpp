#pragma once
// The path of a request below /api/weeks/ in whole segments. It is split on the slashes the client
// sent, and each piece is decoded on its own, so that an escaped slash (%2F) stays inside its
// segment ("1%2Fcopy" is one segment, which names nothing) instead of making a sub-route.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace timetable {

// The segments after `prefix` ("/api/weeks/"): none for the prefix itself; a trailing slash gives
// a last empty segment. nullopt when the path as sent does not begin with the prefix's own
// segments (an escaped slash or an escape inside them).
std::optional<std::vector<std::string>> segmentsBelow(const http::Request& request, std::string_view prefix);

}  // namespace timetable
