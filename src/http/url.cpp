/*
 * Decodes percent escapes in paths, and escapes text for HTML, for a Location and for the path or
 * query of a redirect. The decoder and two of the escapers share one test for a well-formed
 * escape. Escapers of text that may already be escaped keep such escapes, while the one for
 * decoded paths escapes every "%", which is a plain character there.
 */
#include "http/url.hpp"

namespace http {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isEscapeAt(std::string_view s, std::size_t i) {
    // The length test comes first, so a "%4" at the end is refused without reading past it.
    return i + 2 < s.size() && s[i] == '%' && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// Bytes that may not stand raw in a redirect target, wherever they are: they would end the
// target or its part ("#"), be read as a slash ("\"), break the header, or be escaped by a
// browser anyway, so that the link and the Location could differ.
bool unsafeInRedirect(unsigned char byte) {
    if (byte < 0x21 || byte >= 0x7f) return true;
    switch (byte) {
        case '#': case '\\': case '"': case '<': case '>': case '`': case '{': case '}': return true;
        default: return false;
    }
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // One malformed escape fails the whole path; past this test hexValue cannot return -1
        // below.
        if (!isEscapeAt(path, i)) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a "/". The result is not decoded again: "%252F" gives
        // "%2F".
        out += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
        i += 2;
    }
    return out;
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&#34;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string escapeLocation(std::string_view target) {
    std::string out;
    out.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto byte = static_cast<unsigned char>(target[i]);
        // A stray "%" becomes "%25" while "%20" stays, so escaping a target twice changes nothing
        // more.
        if (byte == '%' && !isEscapeAt(target, i))
            appendEscaped(out, byte);
        else if (byte < 0x21 || byte >= 0x7f)
            appendEscaped(out, byte);
        else
            out += target[i];
    }
    return out;
}

std::string escapeRedirectPath(std::string_view decodedPath) {
    // One leading "/" at most: "//host" and "///host" name another host to a browser.
    std::size_t start = 0;
    while (start + 1 < decodedPath.size() && decodedPath[start] == '/' && decodedPath[start + 1] == '/') ++start;
    std::string out;
    out.reserve(decodedPath.size() - start);
    for (const char c : decodedPath.substr(start)) {
        const auto byte = static_cast<unsigned char>(c);
        // A raw "?" would start the query. A name "a%20b" becomes "a%2520b", which decodes back to
        // that name.
        if (unsafeInRedirect(byte) || byte == '%' || byte == '?')
            appendEscaped(out, byte);
        else
            out += c;
    }
    return out;
}

std::string escapeRedirectQuery(std::string_view rawQuery) {
    std::string out;
    out.reserve(rawQuery.size());
    for (std::size_t i = 0; i < rawQuery.size(); ++i) {
        const auto byte = static_cast<unsigned char>(rawQuery[i]);
        // Unlike in a path, "?" stays raw here, as the query has already begun.
        if (unsafeInRedirect(byte) || (byte == '%' && !isEscapeAt(rawQuery, i)))
            appendEscaped(out, byte);
        else
            out += rawQuery[i];
    }
    return out;
}

}  // namespace http
