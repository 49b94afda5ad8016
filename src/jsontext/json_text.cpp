/*
 * Checks, repairs, escapes and compares text byte by byte, without any state between calls.
 * validUtf8Length decides what counts as a character: sanitizeUtf8 and appendString move on by the
 * length it gives, or by a single byte when it gives 0, so both replace the same bytes. The append
 * functions add to the caller's string and leave its earlier contents alone. equalFold serves the
 * reading side, where keys are matched to field names.
 */
#include "jsontext/json_text.hpp"

#include <charconv>
#include <optional>

namespace jsontext {

std::size_t validUtf8Length(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    // Narrowing the second byte is enough to exclude the bad forms: E0 9F BF would be U+07FF,
    // which fits in two bytes, and ED A0 80 would be the surrogate U+D800.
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
        // 80 to BF only continue a character, C0 and C1 could begin only overlong ASCII, and F5
        // and above would pass U+10FFFF.
        return 0;
    }
    // Must come before the reads below. A character cut off by the end of the text counts as
    // invalid, so a final E2 80 is replaced as two separate bytes.
    if (text.size() < need) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < need; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return need;
}

// Strips the marker bits and joins the rest, six bits per continuation byte: D0 96 gives 0x10 << 6
// | 0x16, which is U+0416. Nothing is checked here, and any size other than 1 to 3 is read as four
// bytes.
char32_t codePointOf(std::string_view character) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    switch (character.size()) {
        case 1: return byte(0);
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = validUtf8Length(text);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skipping just one byte keeps a good character that follows a broken start: C3 41
            // becomes U+FFFD and "A".
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

namespace {

// Bytes copied to the output as they are: everything but the escaped ASCII and non-ASCII.
bool plainAscii(unsigned char c) {
    // DEL (0x7F) counts as plain, because JSON demands escapes only for control bytes below 0x20.
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

// U+2028 and U+2029 end lines in JavaScript source; they are escaped for embedders.
bool lineSeparator(std::string_view seq) { return seq == "\xE2\x80\xA8" || seq == "\xE2\x80\xA9"; }

void appendEscapedAscii(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789abcdef";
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
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
    }
}

}  // namespace

void appendString(std::string& out, std::string_view text) {
    out += '"';
    // Whole runs of bytes that need no escape are copied at once: list replies are mostly such
    // runs, and appending byte by byte was most of their cost.
    std::size_t runStart = 0;
    std::size_t i = 0;
    // Bytes from runStart up to i have been checked but not yet copied. This does not move
    // runStart, so whoever calls it must set it past the escaped bytes. For a<b, "a" is copied,
    // the escape is added, runStart becomes 2, and the last call copies "b".
    const auto endRun = [&] { out.append(text.data() + runStart, i - runStart); };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (plainAscii(c)) {
            ++i;
            continue;
        }
        if (c < 0x80) {
            endRun();
            appendEscapedAscii(out, c);
            runStart = ++i;
            continue;
        }
        // Two-byte letters (Cyrillic names, most of the office's text) take the short way.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Gives the same answer as validUtf8Length for these lead bytes, and cannot miss a
            // line separator, since both of those begin with E2.
            i += 2;
            continue;
        }
        const std::size_t n = validUtf8Length(text.substr(i));
        if (n != 0 && !lineSeparator(text.substr(i, n))) {
            i += n;
            continue;
        }
        endRun();
        if (n == 0) {
            out += "\\ufffd";
            ++i;
        } else {
            // Both separators are three bytes long, so i + 2 is within the text, and that last
            // byte is all that differs.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += n;
        }
        runStart = i;
    }
    endRun();
    out += '"';
}

void appendUint(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {

// Reads one letter at i, which must be inside the key, and moves i past it. On any other non-ASCII
// character it returns nullopt and leaves i where it was.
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
    // Both must be used up, or "nam" would match "name".
    return i == key.size() && j == fieldName.size();
}

std::string encodeMessage(std::string_view member, std::string_view text) {
    std::string out = "{";
    appendString(out, member);
    out += ':';
    appendString(out, text);
    out += "}\n";
    return out;
}

}  // namespace jsontext
