/*
 * Splits a request's path on its slashes before decoding, checks the leading pieces against the
 * route's prefix and returns the others decoded. The result has the form that PathPattern::match
 * takes.
 */
#include "http/path_segments.hpp"

#include "http/url.hpp"

namespace http {
namespace {

std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> pieces;
    if (path.starts_with('/')) path.remove_prefix(1);
    for (;;) {
        const std::size_t slash = path.find('/');
        pieces.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace

std::optional<std::vector<std::string>> pathSegments(const Request& request, std::string_view prefix) {
    // The prefix without its closing slash: the segments the path must begin with.
    const std::vector<std::string_view> wanted = split(prefix.substr(0, prefix.size() - 1));
    const bool sent = !request.rawPath.empty();
    const std::vector<std::string_view> raw = split(sent ? request.rawPath : request.path);
    // Splitting "/api/weeks/" gives "api", "weeks" and "", one more than the prefix's two;
    // "/api/weeks" gives just two and is refused.
    if (raw.size() <= wanted.size()) return std::nullopt;
    std::vector<std::string> segments;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto decoded = sent ? percentDecode(raw[i]) : std::optional<std::string>(raw[i]);
        if (!decoded) return std::nullopt;
        if (i < wanted.size()) {
            // Compared after decoding, so an escaped letter still matches, while "api%2Fweeks" is
            // one piece that equals neither "api" nor "weeks".
            if (*decoded != wanted[i]) return std::nullopt;
            continue;
        }
        segments.push_back(std::move(*decoded));
    }
    // One empty segment is the prefix itself.
    if (segments.size() == 1 && segments[0].empty()) segments.clear();
    return segments;
}

}  // namespace http
