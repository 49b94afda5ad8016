#pragma once
// Routes declared with their paths' parameters, beneath one subtree, with the steps every one of
// them takes done once around its handler. A route set is data: its prefix, its routes (a path
// pattern, http/path_pattern.hpp, the methods it answers and whether it writes) and the answer to
// a path none of them declares. Its handler, for every request:
//
//   1. a request that may write (`mayWrite`) from a host beyond its limit of failed token checks
//      is answered 429 with no request line (refusedAsGuessing);
//   2. the request is logged (console::showAPIRequest) and the reply labelled as JSON;
//   3. the path picks the first route whose pattern it matches; the routes declared with that same
//      pattern are then picked by method, and a method none of them answers is a 405 that lists
//      their methods (`Allow`, worded by the set's `methodWording`);
//   4. a route that writes passes the write gate (auth::authorizeWrite: 401 or 429 without a token
//      that opens it);
//   5. the route's handler answers, with the path's captures handed in.
//
// A path that no route declares is answered by `noSuchPath` right after step 2, or, for a set whose
// method is checked before its path, after steps 3 and 4 over all of its routes.

#include <cstddef>
#include <string_view>
#include <vector>

#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "api/replies.hpp"
#include "http/message.hpp"
#include "http/path_pattern.hpp"
#include "http/router.hpp"

namespace api {

// One request on its way through a declared route: what its handler uses, handed in.
struct RouteCall {
    http::Response& response;
    const http::Request& request;
    Context& context;
    const http::PathParams& path;  // none for `noSuchPath`
};
using RouteHandler = void (*)(RouteCall& call);

struct DeclaredRoute {
    std::string_view path;     // "/api/weeks/{week:id}/copy": the whole path, beneath the set's prefix
    std::string_view methods;  // the methods it answers as its Allow lists them ("GET, HEAD"); empty: any
    RouteHandler handler;
    bool writes = false;       // it passes the write gate (Gated) once its method is known to be answered
};

enum class MethodCheck { AfterPath, BeforePath };

struct RouteSet {
    std::string_view prefix;  // the subtree, "/api/weeks/"
    std::vector<DeclaredRoute> routes;
    RouteHandler noSuchPath;
    replies::MethodWording methodWording;
    // Which requests may go through the write gate, asked before the body is read and before the
    // request is logged (see refusedFromHead, refusedAsGuessing); a route set keeps the test its
    // clients know rather than one derived from its routes.
    WriteTest mayWrite = nullptr;
    MethodCheck methodCheck = MethodCheck::AfterPath;
    std::size_t bodyLimit = 0;  // 0: the server's default
};

// Registers the set's subtree on the router, its patterns read once here (a malformed one throws
// std::invalid_argument at start-up). `set` and `context` must outlive the router.
void routeSet(http::Router& router, Context& context, const RouteSet& set);

}  // namespace api
