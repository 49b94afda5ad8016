/*
 * Prints on the console whether the request's token passes; the response stays untouched.
 */
#include "auth/token.hpp"
#include "console/lines.hpp"
#include "web/pages.hpp"

namespace web {

void testPage(http::Response&, const http::Request& request) {
    console::consoleText(auth::CheckToken(request) ? "Access granted" : "Access denied");
}

}  // namespace web
