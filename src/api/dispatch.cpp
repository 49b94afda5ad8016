/*
 * Picks the rule of a resource that fits a request and runs its operation, with the token checks
 * placed around it. The method word and the path after the prefix select the rule, and both the
 * full answer and the check from the head use that same selection, so they agree on which requests
 * write. The token state they consult is shared through the context.
 */
#include "api/dispatch.hpp"

#include <algorithm>

#include "api/reply.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"

namespace api {

// Matching is case-sensitive, and a word not listed, such as "PUT", becomes Other. Each result is
// a single bit, to be tested against a rule's set.
Method methodOf(std::string_view word) {
    if (word == "GET") return Get;
    if (word == "POST") return Post;
    if (word == "UPDATE" || word == "PATCH") return Update;
    if (word == "DELETE") return Delete;
    return Other;
}

bool anySuffix(std::string_view) { return true; }
bool emptySuffix(std::string_view suffix) { return suffix.empty(); }
bool idSuffix(std::string_view suffix) { return !suffix.empty(); }

namespace {

std::string_view suffixOf(const Resource& resource, const http::Request& request) {
    // The router hands a resource only the paths beneath its prefix.
    std::string_view suffix = request.path;
    // remove_prefix past the end is undefined, hence the min. With prefix "/api/x/", the path
    // "/api/x/7" leaves "7".
    suffix.remove_prefix(std::min(resource.prefix.size(), suffix.size()));
    return suffix;
}

// The first match wins, so a narrow rule must stand before a broader one.
const Rule* ruleFor(const Resource& resource, const http::Request& request) {
    const std::string_view suffix = suffixOf(resource, request);
    const Method method = methodOf(request.method);
    for (const Rule& rule : resource.rules)
        if ((rule.methods & method) && rule.suffix(suffix)) return &rule;
    return nullptr;
}

}  // namespace

void answer(const Resource& resource, Context& context, http::Response& response, const http::Request& request) {
    const Rule* rule = ruleFor(resource, request);
    // Must precede the logging, or a limited host would still fill the console.
    if (rule && rule->writes && refusedAsGuessing(context, response, request)) return;
    console::showAPIRequest(request);
    setJSONType(response);
    if (!rule) return;
    if (rule->logging == Logging::Twice) console::showAPIRequest(request);
    if (rule->writes && !auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    Call call{response, request, context, resource, suffixOf(resource, request)};
    rule->answer(call);
}

bool refusedFromHead(const Resource& resource, Context& context, const http::Request& request) {
    const Rule* rule = ruleFor(resource, request);
    return rule && rule->writes && context.writesNeedToken && !context.tokenChecks.opens(request);
}

bool refusedAsGuessing(Context& context, http::Response& response, const http::Request& request) {
    if (!context.writesNeedToken || !auth::refuseWhileLimited(response, request, context.tokenChecks)) return false;
    setJSONType(response);
    return true;
}

// A route without a write test passes null, which counts as no writes.
bool refusedFromHead(WriteTest writes, Context& context, const http::Request& request) {
    return writes && writes(request) && context.writesNeedToken && !context.tokenChecks.opens(request);
}

}  // namespace api
