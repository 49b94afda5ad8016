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

// Turns a decoded path back into the path of a redirect target that can only lead to this
// origin. Escaped as %XX: "%", "?" and "#", which would re-read or end the path; "\", which
// browsers read as "/" (so "/\host" would be "//host", another site); space, control bytes, DEL
// and every byte >= 0x80; and the bytes browsers escape in a path themselves (" < > ` { }).
// Leading slashes fold into one, so that the target can never begin a network path ("//host").
// Ordinary paths come back unchanged.
std::string escapeRedirectPath(std::string_view decodedPath);

// The query of a redirect target, from the query as the client sent it (still escaped): its
// valid escapes and "?" are kept, every other byte escapeRedirectPath escapes is escaped.
std::string escapeRedirectQuery(std::string_view rawQuery);

}  // namespace http
