// /api/session/check: whether the presented bearer token would open the write gate, so that the
// login page can refuse a wrong token at once instead of at the clerk's first save. The answer
// says valid or not and nothing more: no names, no count of tokens, no hint of how close a guess was.

#include <string_view>

#include "api/endpoints.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"

namespace api {

void SessionCheck(http::Response& response, const http::Request& request, Context& context) {
    const bool compares = request.method == "POST" && context.writesNeedToken;
    // A host that went on guessing past its limit is answered without a request line each.
    if (compares && auth::refuseWhileLimited(response, request, context.tokenChecks)) return setJSONType(response);
    console::showAPIRequest(request);
    setJSONType(response);
    if (request.method != "POST") return replies::wrongMethod(response, request, "POST", replies::PostOnly);
    // A site that turned the gate off writes for anyone: the page says so rather than call a
    // token valid that was never compared.
    if (!compares) return sendResult(response, "off");
    // The gate's own comparison, so that this route and every write can never disagree, and its
    // failures count towards the same limit.
    if (context.tokenChecks.opens(request)) return sendResult(response, "valid");
    if (const auto verdict = context.tokenChecks.failed(request); verdict.limited)
        return auth::refuseGuessing(response, verdict.retryAfter);
    response.headers.set("WWW-Authenticate", "Bearer");
    if (!request.headers.get("Authorization"))
        return sendFailure(response, 401, "токен не передан: нет заголовка Authorization");
    sendFailure(response, 401, "токен не подходит");
}

}  // namespace api
