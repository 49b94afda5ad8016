/*
 * Keeps routes in two maps, exact paths and subtrees ending in "/", and picks one for each request
 * by its cleaned path. The registration methods differ in lane and all end in add(). serve() and
 * answersWithoutBody() choose through routeServing(), so they agree on which route answers; where
 * it gives none, serve() redirects or answers 404. bodyLimitFor() and laneFor() need just the
 * decoded path and skip the redirect rules, so a path about to be redirected still gets the values
 * of whatever route its cleaned form matches.
 */
#include "http/router.hpp"

#include <stdexcept>

#include "http/clean_path.hpp"
#include "http/url.hpp"

namespace http {

namespace {

// The target of the router's own redirects: a path on this origin whatever the request held.
std::string withQuery(std::string_view path, const Request& req) {
    std::string target = escapeRedirectPath(path);
    if (!req.query.empty()) {
        target += '?';
        target += escapeRedirectQuery(req.query);
    }
    return target;
}

void notFound(Response& res) {
    res.status = 404;
    res.headers.set("Content-Type", "text/plain; charset=utf-8");
    res.headers.set("X-Content-Type-Options", "nosniff");
    res.body = "404 page not found\n";
}

}  // namespace

void Router::handle(std::string pattern, Handler handler, std::size_t bodyLimit, HeadCheck answerWithoutBody) {
    handleIn(Lane::Workers, std::move(pattern), std::move(handler), bodyLimit, std::move(answerWithoutBody));
}

void Router::handleOnIoThread(std::string pattern, Handler handler, std::size_t bodyLimit) {
    handleIn(Lane::IoThread, std::move(pattern), std::move(handler), bodyLimit);
}

void Router::handleLongWork(std::string pattern, Handler handler, std::size_t bodyLimit) {
    handleIn(Lane::LongWork, std::move(pattern), std::move(handler), bodyLimit);
}

void Router::handleIn(Lane lane, std::string pattern, Handler handler, std::size_t bodyLimit,
                      HeadCheck answerWithoutBody) {
    add(std::move(pattern), Route{std::move(handler), bodyLimit, lane, std::move(answerWithoutBody)});
}

void Router::add(std::string pattern, Route route) {
    if (pattern.empty() || pattern.front() != '/')
        throw std::invalid_argument("http: pattern must start with \"/\": \"" + pattern + "\"");
    auto& routes = pattern.back() == '/' ? subtrees_ : exact_;
    // The pattern may be moved from even when nothing is inserted, so the message below reads the
    // key already in the map. The two maps are separate: "/a" and "/a/" can both be registered.
    const auto [it, inserted] = routes.emplace(std::move(pattern), std::move(route));
    if (!inserted) throw std::invalid_argument("http: pattern registered twice: \"" + it->first + "\"");
}

const Router::Route* Router::match(std::string_view path) const {
    if (const auto it = exact_.find(path); it != exact_.end()) return &it->second;
    if (const auto it = subtrees_.find(path); it != subtrees_.end()) return &it->second;
    // Longest subtree first: walk back from the end, trying each prefix that ends in "/".
    for (std::size_t end = path.size(); end > 0; --end) {
        // For "/a/b/c" this tries "/a/b/", then "/a/", then "/", so the most specific subtree
        // wins.
        if (path[end - 1] != '/') continue;
        if (const auto it = subtrees_.find(path.substr(0, end)); it != subtrees_.end()) return &it->second;
    }
    return nullptr;
}

// The route whose handler may run for this request, or null when serve() has to answer by itself
// with a redirect or a 404.
const Router::Route* Router::routeServing(const Request& req, const std::string& cleaned) const {
    const bool registered = exact_.contains(cleaned) || subtrees_.contains(cleaned);
    // Must come before match(): with "/" and "/docs/" registered, "/docs" would otherwise fall to
    // "/" instead of being redirected to "/docs/".
    if (!registered && subtrees_.contains(cleaned + "/")) return nullptr;
    if (cleaned != req.path) return nullptr;
    return match(cleaned);
}

void Router::serve(Response& res, const Request& req) const {
    const std::string cleaned = cleanPath(req.path);
    if (const Route* route = routeServing(req, cleaned)) return route->handler(res, req);
    // No route has three causes, told apart here in the order routeServing() checks them. The
    // missing slash comes first and is added to the cleaned path, so a request needing both
    // corrections gets them in one redirect.
    const bool registered = exact_.contains(cleaned) || subtrees_.contains(cleaned);
    if (!registered && subtrees_.contains(cleaned + "/")) {
        redirect(res, req, withQuery(cleaned + "/", req), 301);
        return;
    }
    if (cleaned != req.path) {
        redirect(res, req, withQuery(cleaned, req), 301);
        return;
    }
    notFound(res);
}

bool Router::answersWithoutBody(const Request& req) const {
    const Route* route = routeServing(req, cleanPath(req.path));
    // The check is optional per route; an empty one counts as false and is not called.
    return route != nullptr && route->answerWithoutBody && route->answerWithoutBody(req);
}

std::size_t Router::bodyLimitFor(std::string_view decodedPath) const {
    const Route* route = match(cleanPath(decodedPath));
    // A path without a route gets a limit of 0, as no handler will read its body.
    return route ? route->bodyLimit : 0;
}

Lane Router::laneFor(std::string_view decodedPath) const {
    const Route* route = match(cleanPath(decodedPath));
    return route ? route->lane : Lane::Workers;
}

}  // namespace http
