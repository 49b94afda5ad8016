#pragma once

#include <string>
#include <string_view>

namespace http {

// The canonical form of a request path, so that "/a/../plan/" and "//plan/" reach the same
// handler as "/plan/" (by way of a redirect): "." and ".." resolved ("/.." stays "/"), "//" runs
// collapsed, a leading "/" added, a trailing "/" kept, "" becomes "/".
std::string cleanPath(std::string_view path);

}  // namespace http
