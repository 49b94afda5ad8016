#pragma once

#include <string_view>

#include "outcome/result.hpp"

namespace http {

// A listening port given as a decimal number (0 = any free port) or a TCP service name
// ("http"); for anything else the reason ("listen tcp :abc: unknown port").
outcome::Result<unsigned short> resolveListenPort(std::string_view port);

}  // namespace http
