#pragma once
// The server's route table, in one place for the server's start-up and for anything else that must
// answer requests exactly as the server does (the HTTP fuzz target).

#include "router.hpp"

// Registers every route of the server on `router`; handlers work relative to the working directory.
void registerRoutes(http::Router& router);
