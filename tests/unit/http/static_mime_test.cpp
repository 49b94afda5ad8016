/*
 * Checks the mapping of file extensions to content types: merging the text of a types file into
 * the built-in entries, cutting the extension off a path, and looking a type up in any letter
 * case.
 */
#include <gtest/gtest.h>

#include "http/mime_types.hpp"

namespace {

TEST(MimeTypes, SystemFileAddsButNeverOverrides) {
    http::MimeTable table = http::builtinMimeTypes();
    http::addMimeTypes(table,
                       "# comment line\n"
                       "application/javascript\t\tjs\n"
                       "text/x-c\t\t\tc cc   H\r\n"
                       "application/x-thing   thing # trailing comment\n"
                       "image/x-icon ico\n"
                       "application/no-extensions\n"
                       "broken-type  brk\n"
                       "application/first dup\n"
                       "application/second dup\n"
                       "text/calendar ics");  // no final line feed
    // The .comment row would be found if the words after # were read as more extensions of
    // x-thing.
    const struct {
        const char* extension;
        const char* type;  // "" for none
    } cases[] = {
        {".js", "text/javascript; charset=utf-8"},  // built-in kept
        {".css", "text/css; charset=utf-8"},
        {".ico", "image/vnd.microsoft.icon"},
        {".c", "text/x-c; charset=utf-8"},
        {".cc", "text/x-c; charset=utf-8"},
        {".h", "text/x-c; charset=utf-8"},  // extensions are stored in lower case
        {".thing", "application/x-thing"},
        {".brk", ""},
        {".dup", "application/first"},
        {".ics", "text/calendar; charset=utf-8"},
        {".comment", ""},
    };
    for (const auto& c : cases) {
        const auto it = table.find(c.extension);
        // A missing extension is turned into an empty string, so absence and a type fit one
        // expectation.
        EXPECT_EQ(it == table.end() ? "" : it->second, c.type) << c.extension;
    }
}

// Only a dot in the last path element counts, so static/a.b/readme has no extension.
TEST(MimeTypes, ExtensionOfTheLastElementAndLookupInAnyCase) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"static/app.js", ".js"},     {"static/a.b/readme", ""}, {"archive.tar.gz", ".gz"},
        {"static/.hidden", ".hidden"}, {"name.", "."},            {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(http::fileExtension(c.path), c.extension) << c.path;

    EXPECT_EQ(http::mimeTypeByExtension(".HTML"), "text/html; charset=utf-8");
    EXPECT_EQ(http::mimeTypeByExtension(".Png"), "image/png");
    EXPECT_EQ(http::mimeTypeByExtension(".txt"), "text/plain; charset=utf-8");
    // This and the lone dot below are results fileExtension can give, so the lookup has to cope
    // with them.
    EXPECT_EQ(http::mimeTypeByExtension(""), std::nullopt);
    EXPECT_EQ(http::mimeTypeByExtension("."), std::nullopt);
    EXPECT_EQ(http::mimeTypeByExtension(".no-such-extension-here"), std::nullopt);
}

}  // namespace
