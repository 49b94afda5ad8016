#pragma once
// Escaping between the raw bytes of a URL, the decoded path handlers see, and HTML.

#include <optional>
#include <string>
#include <string_view>

namespace http {

// "%41" becomes "A"; "+" stays "+" (this is a path, not a form). nullopt when a "%" is not
// followed by two hex digits, so a handler never sees a half-decoded path.
std::optional<std::string> percentDecode(std::string_view path);

// For text placed inside HTML elements or quoted attributes.
std::string htmlEscape(std::string_view text);

// Makes a redirect target safe for the Location header: control bytes, space, DEL and bytes
// >= 0x80 become %XX; an escape that is already valid is kept so targets are not escaped twice.
std::string escapeLocation(std::string_view target);

// Turns a decoded path back into one that can stand before a query: "%", "?" and "#" taken
// literally from the decoded path would otherwise change what the URL means.
std::string escapePathDelimiters(std::string_view decodedPath);

}  // namespace http
