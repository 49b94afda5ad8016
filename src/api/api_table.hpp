#pragma once
// The API's routes: every resource and endpoint under /api/, declared in api_table.cpp.

#include "api/context.hpp"
#include "http/router.hpp"

namespace api {

// Registers every API route; each answers with `context`, which must outlive the router.
void registerApi(http::Router& router, Context& context);

}  // namespace api
