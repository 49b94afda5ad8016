#pragma once
// The server's route table, in one place for the server's start-up and for anything else that must
// answer requests exactly as the server does (the HTTP fuzz target).

#include "api/context.hpp"
#include "http/router.hpp"
#include "settings/settings.hpp"

// Registers every route of the server on `router`; handlers work relative to the working directory.
// The API answers with `context` and the pages with the settings they need; both must outlive the
// router.
void registerRoutes(http::Router& router, api::Context& context, const settings::Settings& settings);
