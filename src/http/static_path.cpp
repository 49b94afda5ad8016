/*
 * Turns a decoded URL path into a file name, with the root in front or relative to it, resolving
 * it as an absolute path before any root is involved.
 */
#include "http/static_path.hpp"

#include "http/clean_path.hpp"

namespace http {

std::optional<std::string> pathBelow(std::string_view root, std::string_view rest) {
    if (rest.find('\0') != std::string_view::npos) return std::nullopt;
    std::string inside = cleanPath("/" + std::string(rest));
    if (inside.size() > 1 && inside.back() == '/') inside.pop_back();
    while (!root.empty() && root.back() == '/') root.remove_suffix(1);
    return std::string(root) + inside;
}

std::optional<std::string> nameBelow(std::string_view rest) {
    if (rest.find('\0') != std::string_view::npos) return std::nullopt;
    std::string inside = cleanPath("/" + std::string(rest));
    if (inside.back() == '/') inside.pop_back();
    // For "/" the pop above leaves nothing, hence "."; "/css" loses its slash.
    return inside.empty() ? "." : inside.substr(1);
}

}  // namespace http
