#include "http/router.hpp"
#include "http/url.hpp"

namespace http {

void redirect(Response& res, const Request& req, std::string_view target, int status) {
    const std::string location = escapeLocation(target);
    res.headers.set("Location", location);
    // A short HTML body lets clients that do not follow redirects show a link; it is only
    // offered where the method expects a body and the handler has not chosen a type already.
    // The link is the Location itself, so that following either leads to the same place.
    if (!res.headers.has("Content-Type") && (req.method == "GET" || req.method == "HEAD")) {
        res.headers.set("Content-Type", "text/html; charset=utf-8");
        if (req.method == "GET") {
            res.body = "<a href=\"" + htmlEscape(location) + "\">";
            res.body += statusText(status);
            res.body += "</a>.\n\n";
        }
    }
    res.status = status;
}

void notFoundAnswer(Response& res, const Request& req) { redirect(res, req, "/404Err", 404); }

}  // namespace http
