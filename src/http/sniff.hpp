#pragma once
// Guesses a Content-Type from the first bytes of a body, for responses whose handler set none.
// The rules are those browsers use for content of unknown type (WHATWG MIME Sniffing), so what
// the server claims matches what a browser would decide on its own.

#include <string>
#include <string_view>

namespace http {

// Looks at no more than the first 512 bytes. Falls back to "text/plain; charset=utf-8" when
// no byte looks binary, else "application/octet-stream".
std::string detectContentType(std::string_view data);

}  // namespace http
