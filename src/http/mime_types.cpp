/*
 * Maps file extensions to Content-Type values through one table shared by the whole process. The
 * first lookup of a non-empty extension builds it from the built-in entries, then merges in the
 * system's list if that can be read. Keys are lower case and start with a dot, so both the merge
 * and the lookup lower their input first.
 */
#include "http/mime_types.hpp"

#include "files/read_whole.hpp"

namespace http {

namespace {

constexpr const char* systemMimeFile = "/etc/mime.types";

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Counting '\r' as blank keeps a CRLF line end from sticking to the last extension of a line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into its blank-separated words.
template <typename Visit>
void forEachWord(std::string_view line, Visit visit) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) visit(line.substr(start, i - start));
    }
}

// A type that already has a parameter is left alone: "text/css" gains the charset, "text/css;x=1"
// does not.
std::string withCharset(std::string_view type) {
    std::string value(type);
    if (value.starts_with("text/") && value.find(';') == std::string::npos) value += "; charset=utf-8";
    return value;
}

const MimeTable& processTable() {
    // A static local is initialised once even when threads race here. The table is const from then
    // on, so lookups need no lock, and later edits of the system file go unseen until a restart.
    static const MimeTable table = [] {
        MimeTable t = builtinMimeTypes();
        // Without the system's list the built-in table still serves the usual types.
        if (const auto text = files::readWhole(std::string(systemMimeFile))) addMimeTypes(t, *text);
        return t;
    }();
    return table;
}

}  // namespace

MimeTable builtinMimeTypes() {
    return {
        {".avif", "image/avif"},
        {".css", "text/css; charset=utf-8"},
        {".gif", "image/gif"},
        {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".ico", "image/vnd.microsoft.icon"},
        {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".otf", "font/otf"},
        {".pdf", "application/pdf"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webp", "image/webp"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".xml", "text/xml; charset=utf-8"},
    };
}

void addMimeTypes(MimeTable& table, std::string_view fileText) {
    while (!fileText.empty()) {
        const auto newline = fileText.find('\n');
        std::string_view line = fileText.substr(0, newline);
        // A last line without a newline takes the whole rest, which empties fileText and ends the
        // loop.
        fileText.remove_prefix(newline == std::string_view::npos ? fileText.size() : newline + 1);
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

        // Empty until the line's first word is seen, then the usable type, or "-" to skip the
        // remaining words.
        std::string type;
        forEachWord(line, [&](std::string_view word) {
            if (type.empty()) {
                // Only "type/subtype" makes a usable Content-Type.
                if (word.find('/') != std::string_view::npos) type = withCharset(word);
                else type = "-";
                return;
            }
            if (type == "-") return;
            std::string extension = "." + lowerAscii(word);
            // The first entry wins: a built-in ".js" keeps its type whatever the file says, and an
            // earlier line beats a later one.
            table.try_emplace(std::move(extension), type);
        });
    }
}

// The result is a view into path. Cutting to the last element first keeps "/a.b/c" from yielding
// ".b/c"; "x.tar.gz" gives ".gz" and ".profile" gives ".profile".
std::string_view fileExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::optional<std::string> mimeTypeByExtension(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    const auto& table = processTable();
    if (const auto it = table.find(lowerAscii(extension)); it != table.end()) return it->second;
    return std::nullopt;
}

}  // namespace http
