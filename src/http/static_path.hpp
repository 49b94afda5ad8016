#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace http {

// The file system path of `rest` (a decoded URL path, with or without its leading "/") inside
// the directory `root`. "." and ".." are resolved as in an absolute path first, so that no
// request can name anything outside `root`; a trailing "/" is dropped ("css/" is "root/css");
// an empty rest is `root` itself ("root/"). nullopt for a rest holding a NUL byte, which the
// system would read as the end of the name.
std::optional<std::string> pathBelow(std::string_view root, std::string_view rest);

// The same name relative to `root`, for opening below it: no leading or trailing "/", "." for
// the root itself ("css/" is "css", "" and "/.." are "."). nullopt for a NUL byte.
std::optional<std::string> nameBelow(std::string_view rest);

}  // namespace http
