#include "http/sniff.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace http {

namespace {

constexpr std::size_t sniffLength = 512;

bool isWhitespace(unsigned char b) { return b == '\t' || b == '\n' || b == '\x0c' || b == '\r' || b == ' '; }

bool isBinary(unsigned char b) {
    return b <= 0x08 || b == 0x0b || (b >= 0x0e && b <= 0x1a) || (b >= 0x1c && b <= 0x1f);
}

unsigned char upperAscii(unsigned char b) { return (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b; }

std::string_view skipWhitespace(std::string_view data) {
    std::size_t i = 0;
    while (i < data.size() && isWhitespace(static_cast<unsigned char>(data[i]))) ++i;
    return data.substr(i);
}

// An HTML opening sequence counts only when a space or ">" ends it, so "<Bold" is not "<B".
bool htmlTag(std::string_view data, std::string_view tag) {
    if (data.size() < tag.size() + 1) return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (upperAscii(static_cast<unsigned char>(data[i])) != static_cast<unsigned char>(tag[i])) return false;
    const char end = data[tag.size()];
    return end == ' ' || end == '>';
}

// A byte pattern where a '?' in `mask` stands for any byte (RIFF sizes and the like).
struct Masked {
    std::string_view pattern;
    std::string_view mask;  // same length as pattern: 'x' must match, '?' is ignored
    std::string_view type;
};

bool matchesMasked(std::string_view data, const Masked& sig) {
    if (data.size() < sig.pattern.size()) return false;
    for (std::size_t i = 0; i < sig.pattern.size(); ++i)
        if (sig.mask[i] == 'x' && data[i] != sig.pattern[i]) return false;
    return true;
}

std::uint32_t bigEndian32(std::string_view data) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[i]);
    return v;
}

// An ISO base media file whose 'ftyp' box names the mp4 brand, as major or compatible brand.
bool isMp4(std::string_view data) {
    if (data.size() < 12) return false;
    const std::uint32_t boxSize = bigEndian32(data);
    if (data.size() < boxSize || boxSize % 4 != 0) return false;
    if (data.substr(4, 4) != "ftyp") return false;
    if (data.substr(8, 3) == "mp4") return true;
    for (std::uint32_t at = 16; at < boxSize; at += 4)
        if (data.substr(at, 3) == "mp4") return true;
    return false;
}

using namespace std::string_view_literals;

constexpr std::array htmlTags = {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,    "<DIV"sv,   "<FONT"sv,
    "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv, "<B"sv,      "<BODY"sv, "<BR"sv,    "<P"sv,
    "<!--"sv,
};

// Checked in this order after the markup rules; the order matters only where patterns overlap
// (the EOT rule ignores its first 34 bytes, so everything more specific goes before it).
const Masked mediaSignatures[] = {
    {"%PDF-"sv, "xxxxx"sv, "application/pdf"sv},
    {"%!PS-Adobe-"sv, "xxxxxxxxxxx"sv, "application/postscript"sv},
    // A byte order mark decides the text encoding. The patterns are four bytes long so that a
    // lone mark with nothing after it is not taken for text of that encoding.
    {"\xFE\xFF\x00\x00"sv, "xx??"sv, "text/plain; charset=utf-16be"sv},
    {"\xFF\xFE\x00\x00"sv, "xx??"sv, "text/plain; charset=utf-16le"sv},
    {"\xEF\xBB\xBF\x00"sv, "xxx?"sv, "text/plain; charset=utf-8"sv},
    // Images.
    {"\x00\x00\x01\x00"sv, "xxxx"sv, "image/x-icon"sv},
    {"\x00\x00\x02\x00"sv, "xxxx"sv, "image/x-icon"sv},
    {"BM"sv, "xx"sv, "image/bmp"sv},
    {"GIF87a"sv, "xxxxxx"sv, "image/gif"sv},
    {"GIF89a"sv, "xxxxxx"sv, "image/gif"sv},
    {"RIFF\x00\x00\x00\x00WEBPVP"sv, "xxxx????xxxxxx"sv, "image/webp"sv},
    {"\x89PNG\x0D\x0A\x1A\x0A"sv, "xxxxxxxx"sv, "image/png"sv},
    {"\xFF\xD8\xFF"sv, "xxx"sv, "image/jpeg"sv},
    // Audio and video; mp4 has a rule of its own, checked right after these.
    {"FORM\x00\x00\x00\x00" "AIFF"sv, "xxxx????xxxx"sv, "audio/aiff"sv},
    {"ID3"sv, "xxx"sv, "audio/mpeg"sv},
    {"OggS\x00"sv, "xxxxx"sv, "audio/ogg"sv},
    {"MThd\x00\x00\x00\x06"sv, "xxxxxxxx"sv, "audio/midi"sv},
    {"RIFF\x00\x00\x00\x00" "AVI "sv, "xxxx????xxxx"sv, "video/avi"sv},
    {"RIFF\x00\x00\x00\x00WAVE"sv, "xxxx????xxxx"sv, "audio/wave"sv},
    {"\x1A\x45\xDF\xA3"sv, "xxxx"sv, "video/webm"sv},
};

const Masked fontAndArchiveSignatures[] = {
    // Fonts: an Embedded OpenType file is recognised by "LP" at offset 34.
    {"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00LP"sv,
     "??????????????????????????????????xx"sv, "application/vnd.ms-fontobject"sv},
    {"\x00\x01\x00\x00"sv, "xxxx"sv, "font/ttf"sv},
    {"OTTO"sv, "xxxx"sv, "font/otf"sv},
    {"ttcf"sv, "xxxx"sv, "font/collection"sv},
    {"wOFF"sv, "xxxx"sv, "font/woff"sv},
    {"wOF2"sv, "xxxx"sv, "font/woff2"sv},
    // Archives.
    {"\x1F\x8B\x08"sv, "xxx"sv, "application/x-gzip"sv},
    {"PK\x03\x04"sv, "xxxx"sv, "application/zip"sv},
    {"Rar!\x1A\x07\x00"sv, "xxxxxxx"sv, "application/x-rar-compressed"sv},
    {"Rar!\x1A\x07\x01\x00"sv, "xxxxxxxx"sv, "application/x-rar-compressed"sv},
    {"\x00\x61\x73\x6D"sv, "xxxx"sv, "application/wasm"sv},
};

}  // namespace

std::string detectContentType(std::string_view data) {
    data = data.substr(0, std::min(data.size(), sniffLength));

    const std::string_view markup = skipWhitespace(data);
    for (const auto tag : htmlTags)
        if (htmlTag(markup, tag)) return "text/html; charset=utf-8";
    if (markup.starts_with("<?xml")) return "text/xml; charset=utf-8";

    for (const auto& sig : mediaSignatures)
        if (matchesMasked(data, sig)) return std::string(sig.type);
    if (isMp4(data)) return "video/mp4";
    for (const auto& sig : fontAndArchiveSignatures)
        if (matchesMasked(data, sig)) return std::string(sig.type);

    if (std::any_of(data.begin(), data.end(), [](char c) { return isBinary(static_cast<unsigned char>(c)); }))
        return "application/octet-stream";
    return "text/plain; charset=utf-8";
}

}  // namespace http
