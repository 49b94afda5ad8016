#pragma once
// Content types by file name extension: a built-in table for the types the web pages rely on,
// to which the system's MIME type file adds what it knows.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// Lower-case extension with its dot (".css") to a Content-Type value.
using MimeTable = std::map<std::string, std::string, std::less<>>;

MimeTable builtinMimeTypes();

// Adds the entries of a file in mime.types form ("type ext ext ...", "#" comments) for
// extensions the table does not have yet. Text types get "; charset=utf-8", the charset of
// this office's files, so browsers do not guess one.
void addMimeTypes(MimeTable& table, std::string_view fileText);

// The extension of the last path element, dot included; "" when it has none.
std::string_view fileExtension(std::string_view path);

// The type for an extension (any letter case), from the built-in table and /etc/mime.types,
// the latter read once on first use. nullopt when neither knows it.
std::optional<std::string> mimeTypeByExtension(std::string_view extension);

}  // namespace http
