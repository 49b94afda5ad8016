#include "management.hpp"
#include "pages.hpp"
#include "token.hpp"

void testPage(http::Response&, const http::Request& request) {
    api::consoleText(api::CheckToken(request) ? "Access granted" : "Access denied");
}
