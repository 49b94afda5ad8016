#pragma once
// Maps request paths to handlers. A pattern ending in "/" covers every path beneath it; any other
// pattern covers its path alone. Requests for unclean paths ("//a", "/a/../b") and for a subtree's
// root without its "/" are redirected instead of served, so each resource has one URL.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace http {

// Asked of a request that has a body, once its head is read: true to have the handler answer it at
// once, with no body, and close the connection after the answer instead of reading the body. For
// routes whose refusals need no body (a write without a valid token), so that a client cannot
// have the server hold a large body only to be refused. Runs on an I/O thread: it must be quick.
using HeadCheck = std::function<bool(const Request&)>;
// Where a route's handler runs: see Router::handle, handleOnIoThread and handleLongWork.
enum class Lane { Workers, IoThread, LongWork };

class Router {
public:
    // bodyLimit: largest request body this route accepts, in bytes; 0 = the server's default.
    // Registering the same pattern twice, or one not starting with "/", throws
    // std::invalid_argument: that is a wiring mistake to find at start-up.
    void handle(std::string pattern, Handler handler, std::size_t bodyLimit = 0, HeadCheck answerWithoutBody = {});

    // For handlers that never wait on anything slower than the page cache (static files): they
    // run on the connection's I/O thread, saving the two thread hand-offs of the worker pool,
    // which cost more than such a handler's own work.
    void handleOnIoThread(std::string pattern, Handler handler, std::size_t bodyLimit = 0);

    // For handlers that keep a thread for seconds (generating a week): they run on a pool of their
    // own, so that however many of them run or wait, the worker pool stays free for every other
    // route. The handler bounds how many of it run at once; the pool only keeps them apart.
    void handleLongWork(std::string pattern, Handler handler, std::size_t bodyLimit = 0);

    // Any of the three, by its lane, with a head check or none.
    void handleIn(Lane lane, std::string pattern, Handler handler, std::size_t bodyLimit = 0,
                  HeadCheck answerWithoutBody = {});

    // Never throws by itself; exceptions from the handler pass through to the caller.
    void serve(Response& res, const Request& req) const;

    // The body limit of the route that would serve this (decoded) path; 0 = the default. Known
    // before the body is read, so an oversized upload is refused without reading it.
    std::size_t bodyLimitFor(std::string_view decodedPath) const;

    // Where the route that would serve this (decoded) path runs; the worker pool for a path no
    // route serves (its not-found answer).
    Lane laneFor(std::string_view decodedPath) const;

    // Whether the route's head check (see HeadCheck) has this request answered without its body.
    // False when the request would be redirected or is not found, as those need no route.
    bool answersWithoutBody(const Request& req) const;

private:
    struct Route {
        Handler handler;
        std::size_t bodyLimit = 0;
        Lane lane = Lane::Workers;
        HeadCheck answerWithoutBody{};
    };

    void add(std::string pattern, Route route);

    // The route whose handler serve() runs for this request, or nullptr when serve() redirects
    // or answers not found; `cleaned` is the request's cleaned path.
    const Route* routeServing(const Request& req, const std::string& cleaned) const;

    // The route for an already clean path, or nullptr.
    const Route* match(std::string_view path) const;

    std::map<std::string, Route, std::less<>> exact_;
    std::map<std::string, Route, std::less<>> subtrees_;
};

// Answers with a redirect to `target` (a path, possibly with a query). Also used with 404 for a
// "not found" answer that points somewhere else.
void redirect(Response& res, const Request& req, std::string_view target, int status);

// The not-found answer of pages and static files: a redirect with status 404 to "/404Err"
// (browsers do not follow it and show the short body).
void notFoundAnswer(Response& res, const Request& req);

}  // namespace http
