#pragma once
// The API's routes: every resource and endpoint under /api/, declared in api_table.cpp.

#include <cstddef>
#include <string>

#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "http/router.hpp"

namespace api {

// Registers every API route; each answers with `context`, which must outlive the router.
void registerApi(http::Router& router, Context& context);

// Registers one route answered by `handler` with `context`; a body limit of 0 is the server's.
// The layers above the API register their own /api routes with it. The generation routes run on
// the long-work lane (see Router::handleLongWork); the others on the worker pool.
void endpoint(http::Router& router, Context& context, std::string path, EndpointHandler handler,
              std::size_t bodyLimit = 0, http::Lane lane = http::Lane::Workers);

}  // namespace api
