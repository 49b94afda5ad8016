#include "api/health.hpp"

#include "api/replies.hpp"
#include "api/reply.hpp"

namespace api {

http::Handler healthCheck(Context& context) {
    return [&context](http::Response& response, const http::Request& request) {
        setJSONType(response);
        // A monitor must see the state now, not a cache's copy from a minute ago.
        response.headers.set("Cache-Control", "no-store");
        if (request.method != "GET" && request.method != "HEAD")
            return replies::wrongMethod(response, request, "GET, HEAD", replies::OnlyGetAndHead);
        // A round trip on one of the pool's probe sessions, whose short time-out makes a database
        // that is up but not answering count as down within a second or two.
        const bool up = static_cast<bool>(context.DB.probe());
        response.status = up ? 200 : 503;
        response.body = up ? "{\"database\":\"up\"}\n" : "{\"database\":\"down\"}\n";
    };
}

}  // namespace api
