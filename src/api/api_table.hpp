#pragma once
// How the API's routes are registered: the resources (the records' routes, declared in
// api_table.cpp) at once, and each other /api handler through `endpoint`. The route table
// (src/routes/route_table.cpp) registers them all.

#include <cstddef>
#include <string>

#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "http/router.hpp"

namespace api {

// Registers every resource's route; each answers with `context`, which must outlive the router.
void registerResources(http::Router& router, Context& context);

// Registers one route answered by `handler` with `context`; a body limit of 0 is the server's.
// `writes` tells which of its requests go through the write gate: those are refused from their
// head without a valid token, and answered 429 unlogged while their host is beyond its limit of
// failed checks. It may name more than the gate sees, where the route's other answers to them
// need no body either (a method it does not serve). The generation routes run on the long-work lane (see
// Router::handleLongWork); the others on the worker pool.
void endpoint(http::Router& router, Context& context, std::string path, EndpointHandler handler,
              std::size_t bodyLimit = 0, WriteTest writes = nullptr, http::Lane lane = http::Lane::Workers);

}  // namespace api
