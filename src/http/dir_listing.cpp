#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "file_serving.hpp"
#include "url.hpp"

namespace http {

namespace {

// Everything but unreserved characters and "/" is escaped, so that no entry name can end the
// attribute, start a scheme ("javascript:") or carry a query or fragment.
std::string escapeLink(std::string_view name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> listDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec), end;
    if (ec) return std::nullopt;
    // Sorted by the bare name: "a" and "a.txt" keep that order whether "a" is a directory or not.
    std::vector<std::pair<std::string, bool>> entries;
    for (; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        std::error_code typeError;
        entries.emplace_back(it->path().filename().string(), it->is_directory(typeError));
    }
    if (ec) return std::nullopt;
    std::sort(entries.begin(), entries.end());

    std::string body = "<pre>\n";
    for (const auto& [bare, isDirectory] : entries) {
        const std::string name = isDirectory ? bare + "/" : bare;
        body += "<a href=\"" + escapeLink(name) + "\">" + htmlEscape(name) + "</a>\n";
    }
    body += "</pre>\n";
    return body;
}

}  // namespace http
