#include "json_text.hpp"

#include <charconv>
#include <optional>

namespace jsontext {

std::size_t validUtf8Length(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;       // overlong
        else if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;       // overlong
        else if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < need) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < need; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return need;
}

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = validUtf8Length(text);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

void appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '<': out += "\\u003c"; break;
                case '>': out += "\\u003e"; break;
                case '&': out += "\\u0026"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 0xF];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            text.remove_prefix(1);
            continue;
        }
        const std::size_t n = validUtf8Length(text);
        if (n == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        const std::string_view seq = text.substr(0, n);
        // U+2028 and U+2029 end lines in JavaScript source; escape them for embedders.
        if (seq == "\xE2\x80\xA8") out += "\\u2028";
        else if (seq == "\xE2\x80\xA9") out += "\\u2029";
        else out.append(seq);
        text.remove_prefix(n);
    }
    out += '"';
}

void appendUint(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {

std::optional<char> foldedAsciiAt(std::string_view key, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
        ++i;
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    if (key.substr(i, 2) == "\xC5\xBF") {
        i += 2;
        return 's';
    }
    if (key.substr(i, 3) == "\xE2\x84\xAA") {
        i += 3;
        return 'k';
    }
    return std::nullopt;
}

}  // namespace

bool equalFold(std::string_view key, std::string_view fieldName) {
    std::size_t i = 0, j = 0;
    while (i < key.size() && j < fieldName.size()) {
        const auto k = foldedAsciiAt(key, i);
        if (!k) return false;
        char f = fieldName[j++];
        if (f >= 'A' && f <= 'Z') f = static_cast<char>(f + 32);
        if (*k != f) return false;
    }
    return i == key.size() && j == fieldName.size();
}

}  // namespace jsontext
