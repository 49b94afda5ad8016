#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace http {

// A listening port given as a decimal number (0 = any free port) or a TCP service name
// ("http"). nullopt with `error` set ("listen tcp :abc: unknown port") otherwise.
std::optional<unsigned short> resolveListenPort(std::string_view port, std::string& error);

}  // namespace http
