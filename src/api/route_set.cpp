/*
 * Serves a declared route set through one handler on its prefix. Registration compiles each
 * route's pattern once; the handler then shares those patterns across requests and keeps
 * per-request state in locals. For each request the path is matched first, then the method, and
 * both results decide between a refusal, the set's own answer for unknown paths and the route's
 * handler.
 */
#include "api/route_set.hpp"

#include <memory>
#include <optional>
#include <string>

#include "api/dispatch.hpp"
#include "api/reply.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"
#include "http/path_segments.hpp"

namespace api {
namespace {

struct Compiled {
    // Held by reference and indexed in step with `patterns`, so the set's routes must not change
    // after registration.
    const RouteSet& set;
    std::vector<http::PathPattern> patterns;  // one per route, in the set's order
};

// Whether `method` is one of a route's "GET, HEAD" list.
bool answers(const DeclaredRoute& route, std::string_view method) {
    if (route.methods.empty()) return true;
    std::string_view list = route.methods;
    // For "GET, HEAD" and HEAD, the first pass compares "GET" and drops five characters; the
    // second finds no comma and compares the whole rest. The separator must be exactly a comma and
    // one space.
    for (;;) {
        const std::size_t comma = list.find(", ");
        if (list.substr(0, comma) == method) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 2);
    }
}

void serve(const Compiled& compiled, Context& context, http::Response& response, const http::Request& request) {
    const RouteSet& set = compiled.set;
    if (set.mayWrite && set.mayWrite(request) && refusedAsGuessing(context, response, request)) return;
    console::showAPIRequest(request);
    setJSONType(response);

    // The path's pattern: the first route it matches; none when no route declares it.
    std::optional<http::PathParams> params;
    std::string_view pattern;
    if (const auto segments = http::pathSegments(request, set.prefix)) {
        for (std::size_t i = 0; i < set.routes.size() && !params; ++i) {
            params = compiled.patterns[i].match(*segments);
            if (params) pattern = set.routes[i].path;
        }
    }
    const http::PathParams none;
    RouteCall call{response, request, context, params ? *params : none};
    if (!params && set.methodCheck == MethodCheck::AfterPath) return set.noSuchPath(call);

    // The routes of the pattern (all of them when the method is checked first), by method.
    const DeclaredRoute* route = nullptr;
    std::string allow;
    for (const DeclaredRoute& candidate : set.routes) {
        // Compares pattern text, so a later, different pattern that would also match this path is
        // not tried. Without a match every route stays a candidate.
        if (params && candidate.path != pattern) continue;
        if (!route && answers(candidate, request.method)) route = &candidate;
        if (!candidate.methods.empty()) allow += (allow.empty() ? "" : ", ") + std::string(candidate.methods);
    }
    if (!route) return replies::wrongMethod(response, request, allow, set.methodWording);
    // For an unknown path under BeforePath, the first route answering the method decides whether
    // the gate applies.
    if (route->writes && !auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    if (!params) return set.noSuchPath(call);
    route->handler(call);
}

}  // namespace

void routeSet(http::Router& router, Context& context, const RouteSet& set) {
    // Shared ownership keeps the patterns alive in the handler after this function returns.
    auto compiled = std::make_shared<Compiled>(Compiled{set, {}});
    for (const DeclaredRoute& route : set.routes) compiled->patterns.emplace_back(route.path, set.prefix);
    http::HeadCheck check;
    if (set.mayWrite)
        check = [&set, &context](const http::Request& request) { return refusedFromHead(set.mayWrite, context, request); };
    router.handle(
        std::string(set.prefix),
        [compiled, &context](http::Response& response, const http::Request& request) {
            serve(*compiled, context, response, request);
        },
        set.bodyLimit, std::move(check));
}

}  // namespace api
