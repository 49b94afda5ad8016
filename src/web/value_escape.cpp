/*
 * Rewrites text byte by byte into the form that one kind of place in a page needs.
 * escapeUnquotedAttribute builds on escapeHtml and filterUrlStart on normalizeUrl, so a change to
 * the inner function reaches both. escapeJsString, escapeJsRegex and the string case of jsValue
 * share escapeJs. Nothing is remembered between calls: whoever writes a URL in pieces must pick
 * the function that fits each piece.
 */
#include "web/value_escape.hpp"

#include <cmath>
#include <string_view>

#include "http/url.hpp"
#include "web/template_funcs.hpp"

namespace web {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// "%" is not in the list; normalizeUrl lets it through only as part of a valid escape.
bool isReserved(unsigned char c) { return std::string_view("!#$&'()*+,/:;=?@[]").find(static_cast<char>(c)) != std::string_view::npos; }

// One byte gives three characters, so "é" in UTF-8 (C3 A9) becomes %C3%A9.
void percent(std::string& out, unsigned char c) {
    out += '%';
    out += hexDigits[c >> 4];
    out += hexDigits[c & 15];
}

void unicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += "0123456789abcdef"[(code >> shift) & 15];
}

// JS string escaping; `regex` adds the characters that mean something in a regular expression.
std::string escapeJs(std::string_view text, bool regex) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+2028 and U+2029 end a line in older JS engines.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            unicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
            // The sequence has three bytes; the loop's own step takes the third.
            i += 2;
            continue;
        }
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '/') {
            out += "\\/";
        } else if (c < 0x20 || c == 0x7f || std::string_view("\"'`<>&+").find(static_cast<char>(c)) != std::string_view::npos ||
                   (regex && std::string_view(".*?^$[]{}()|-").find(static_cast<char>(c)) != std::string_view::npos)) {
            // Only ASCII gets here, so the byte equals its code point. Other UTF-8 bytes are
            // copied unchanged below.
            unicodeEscape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    // The server's HTML escape, and no NUL in a page: browsers would show U+FFFD anyway.
    std::string out;
    for (const char c : http::htmlEscape(text)) {
        if (c == '\0')
            out += "\xEF\xBF\xBD";
        else
            out += c;
    }
    return out;
}

std::string escapeUnquotedAttribute(std::string_view text) {
    std::string out;
    // HTML escaping comes first; done afterwards, it would turn the "&" of "&#32;" into "&amp;".
    for (char c : escapeHtml(text)) {
        switch (c) {
            case ' ': out += "&#32;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\f': out += "&#12;"; break;
            case '\r': out += "&#13;"; break;
            case '=': out += "&#61;"; break;
            case '`': out += "&#96;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string normalizeUrl(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Keeps existing escapes from being escaped twice: "%2F" stays, while "100%" becomes
        // "100%25" and "%zz" becomes "%25zz".
        const bool validEscape = c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
        if (isUnreserved(c) || isReserved(c) || validEscape)
            out += static_cast<char>(c);
        else
            percent(out, c);
    }
    return out;
}

std::string filterUrlStart(std::string_view text) {
    // A colon ends a scheme only if no "/", "?" or "#" comes before it, so "/a:b" passes as a
    // path.
    const std::size_t end = text.find_first_of(":/?#");
    if (end != std::string_view::npos && text[end] == ':') {
        std::string scheme(text.substr(0, end));
        for (auto& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        // The comparison is exact after lowercasing, so an empty scheme or one with a leading
        // blank is refused too.
        if (scheme != "http" && scheme != "https" && scheme != "mailto") return "#ZgotmplZ";
    }
    return normalizeUrl(text);
}

std::string escapeUrlComponent(std::string_view text) {
    std::string out;
    // Existing escapes are not recognised here: "a&b" becomes "a%26b" and "%2F" becomes "%252F".
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            percent(out, c);
    }
    return out;
}

std::string jsValue(const Value& value) {
    // Blanks around bare values keep them from running into the code beside them.
    if (const auto* s = std::get_if<std::string>(&value)) return "\"" + escapeJs(*s, false) + "\"";
    // Must come before the valueText line, so that infinity and NaN turn into null.
    if (const auto* d = std::get_if<double>(&value); d && !std::isfinite(*d)) return " null ";
    if (std::holds_alternative<std::monostate>(value)) return " null ";
    return " " + valueText(value) + " ";
}

std::string escapeJsString(std::string_view text) { return escapeJs(text, false); }

std::string escapeJsRegex(std::string_view text) { return escapeJs(text, true); }

}  // namespace web
