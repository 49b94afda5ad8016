/*
 * Checks how a content type is guessed from the leading bytes of some data. Signatures are tried
 * first, and if none fits, the presence of a binary byte decides between octet-stream and plain
 * text. Each test hands a table to check, which calls detectContentType on every entry. Near
 * misses stand beside the matches, to show where a rule stops.
 */
#include <gtest/gtest.h>

#include "http/sniff.hpp"

namespace {

using namespace std::string_literals;

struct Case {
    std::string name;
    // A std::string because many signatures contain NUL bytes. Literals with the s suffix keep
    // them, where a plain C string would end at the first one.
    std::string data;
    std::string type;
};

void check(const std::vector<Case>& cases) {
    // A failure is reported at this line whatever the table, so the name is what identifies the
    // case.
    for (const auto& c : cases) EXPECT_EQ(http::detectContentType(c.data), c.type) << c.name;
}

const std::string html = "text/html; charset=utf-8";
// Also the fallback for data without binary bytes, so in the near misses this type means that no
// signature matched.
const std::string text = "text/plain; charset=utf-8";
const std::string binary = "application/octet-stream";

TEST(DetectContentType, RecognisesMarkup) {
    // Leading whitespace is skipped, and a tag counts when a space or ">" follows its name.
    // "<Bold>" starts like "<b" but goes on with "o", and "<html" ends too early, so both stay
    // text. With 600 spaces in front, the tag lies beyond the bytes examined.
    check({
        {"doctype", "<!DOCTYPE HTML><html>", html},
        {"doctype lower case after whitespace", " \t\n\x0c\r<!doctype html>", html},
        {"mixed case tag", "<HtMl><body>", html},
        {"head", "<head>", html},
        {"script", "<script src=x>", html},
        {"iframe", "<iframe ", html},
        {"h1", "<h1>Plan</h1>", html},
        {"div", "<div>", html},
        {"font", "<font>", html},
        {"table", "<TABLE>", html},
        {"a", "<a href=x>", html},
        {"style", "<style>", html},
        {"title", "<title>", html},
        {"b", "<b>bold</b>", html},
        {"body", "<body>", html},
        {"br", "<br>", html},
        {"p", "<p>", html},
        {"comment", "<!-- c -->", html},
        {"tag without its terminating byte", "<html", text},
        {"tag ended by something else", "<html\n>", text},
        {"longer name sharing a prefix", "<Bold>", text},
        {"comment not followed by space or >", "<!--x-->", text},
        {"xml", "<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
        {"xml after whitespace", "\n\n<?xml", "text/xml; charset=utf-8"},
        {"xml is case-sensitive", "<?XML", text},
        {"whitespace beyond the sniffed bytes", std::string(600, ' ') + "<html>", text},
        {"text before the tag", "x<html>", text},
    });
}

TEST(DetectContentType, RecognisesDocumentsAndByteOrderMarks) {
    // Whitespace is skipped for markup but not for these signatures, so " %PDF-1.7" is text. The
    // byte order mark is judged before the binary bytes: without it, 0x01 and 0x02 would make the
    // data octet-stream.
    check({
        {"pdf", "%PDF-1.7\n", "application/pdf"},
        {"pdf is not found after whitespace", " %PDF-1.7", text},
        {"postscript", "%!PS-Adobe-3.0", "application/postscript"},
        {"utf-16be", "\xFE\xFF\x00H"s, "text/plain; charset=utf-16be"},
        {"utf-16le", "\xFF\xFEH\x00"s, "text/plain; charset=utf-16le"},
        {"utf-8 BOM wins over binary bytes", "\xEF\xBB\xBF\x01\x02"s, text},
        {"a BOM alone is too short for its rule", "\xFE\xFF", text},
        {"a BOM hides the markup behind it", "\xEF\xBB\xBF<html>", text},
    });
}

TEST(DetectContentType, RecognisesImagesAudioAndVideo) {
    // The first four bytes are the box size, 0x18 or 24, which is the full length of this data.
    // The major brand "isom" is not enough; the match comes from "mp41" among the compatible
    // brands. The literal is split before "ftyp" because "f" is a hex digit and would be read into
    // the \x18 escape.
    const std::string mp4Compatible = "\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00" "isommp41"s;
    // RIFF and FORM are containers, so the kind at offset 8 decides: "WAVE" is audio, and the
    // unknown "XXXX" falls through to binary because of its NUL bytes. The rejected ftyp boxes
    // break one condition each: a size of 25 is no multiple of 4, 0xF0 or 240 exceeds the data,
    // and "avc1" is no mp4 brand.
    check({
        {"gif87a", "GIF87a\x01\x00"s, "image/gif"},
        {"gif89a", "GIF89a\x01\x00"s, "image/gif"},
        {"png", "\x89PNG\r\n\x1A\n\x00\x00"s, "image/png"},
        {"jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF"s, "image/jpeg"},
        {"bmp", "BM\x00\x00"s, "image/bmp"},
        {"webp", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"icon", "\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
        {"aiff", "FORM\x00\x00\x10\x00" "AIFF"s, "audio/aiff"},
        {"mp3 with ID3", "ID3\x03\x00"s, "audio/mpeg"},
        {"ogg", "OggS\x00\x02"s, "audio/ogg"},
        {"OggS needs the NUL after it", "OggS\x01\x02"s, binary},
        {"midi", "MThd\x00\x00\x00\x06\x00\x01"s, "audio/midi"},
        {"avi", "RIFF\x00\x10\x00\x00" "AVI LIST"s, "video/avi"},
        {"wave", "RIFF\x24\x00\x00\x00WAVEfmt "s, "audio/wave"},
        {"RIFF of another kind", "RIFF\x24\x00\x00\x00XXXX"s, binary},
        {"webm", "\x1A\x45\xDF\xA3\x01\x00"s, "video/webm"},
        {"mp4 major brand", "\x00\x00\x00\x14" "ftypmp42\x00\x00\x00\x00" "mp42"s, "video/mp4"},
        {"mp4 compatible brand", mp4Compatible, "video/mp4"},
        {"ftyp box size not a multiple of 4", "\x00\x00\x00\x19" "ftypisom\x00\x00\x02\x00" "isommp41\x00"s, binary},
        {"ftyp box longer than the data", "\x00\x00\x00\xF0" "ftypisom\x00\x00\x02\x00" "isommp41"s, binary},
        {"ftyp without an mp4 brand", "\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00" "isomavc1"s, binary},
    });
}

TEST(DetectContentType, RecognisesFontsArchivesAndWasm) {
    // The eot mark sits at offset 34, after bytes that are not examined for that rule. One byte
    // earlier it does not count, and the 0x01 filler makes the data binary. The wasm literal is
    // split because "a" would extend the \x00 escape.
    check({
        {"woff", "wOFF\x00\x01"s, "font/woff"},
        {"woff2", "wOF2\x00\x01"s, "font/woff2"},
        {"ttf", "\x00\x01\x00\x00\x00\x10"s, "font/ttf"},
        {"otf", "OTTO\x00\x10"s, "font/otf"},
        {"collection", "ttcf\x00\x01"s, "font/collection"},
        {"eot: LP at offset 34", std::string(34, '\x01') + "LP\x00", "application/vnd.ms-fontobject"},
        {"LP one byte off", std::string(33, '\x01') + "LP\x00", binary},
        {"gzip", "\x1F\x8B\x08\x00"s, "application/x-gzip"},
        {"zip", "PK\x03\x04\x14\x00"s, "application/zip"},
        {"rar 4", "Rar!\x1A\x07\x00\xCF"s, "application/x-rar-compressed"},
        {"rar 5", "Rar!\x1A\x07\x01\x00"s, "application/x-rar-compressed"},
        {"wasm", "\x00" "asm\x01\x00\x00\x00"s, "application/wasm"},
    });
}

TEST(DetectContentType, FallsBackOnTheBinaryBytes) {
    // Not every control byte is binary: 0x1B and 0x0C count as text, while 0x0B, 0x1A and 0x1C do
    // not. After 511 letters the NUL is byte 512, the last one examined; after 512 letters it goes
    // unseen and the data stays text.
    check({
        {"empty", "", text},
        {"plain text", "Timetable 2024, week 3\r\n", text},
        {"json", "{\"id\":1}", text},
        {"utf-8 and high bytes are text", "caf\xC3\xA9 \xFF\x7F", text},
        {"escape and form feed are text", "\x1B[0m\x0c", text},
        {"NUL", "a\x00"s, binary},
        {"vertical tab", "a\x0b", binary},
        {"0x1C", "a\x1c", binary},
        {"0x1A", "a\x1a", binary},
        {"binary byte inside the first 512", std::string(511, 'a') + '\x00', binary},
        {"binary byte beyond the first 512", std::string(512, 'a') + '\x00', text},
    });
}

}  // namespace
