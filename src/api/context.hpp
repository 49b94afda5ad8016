#pragma once
// What the API's handlers work with, built once in main.cpp and handed to every handler: no
// handler reaches for a process-wide value. Tests build one of their own (a pool aimed at their
// database, or at nothing at all).

#include "auth/token_checks.hpp"
#include "db/pool.hpp"

namespace api {

class BuildGate;

struct Context {
    db::Pool& DB;
    // Whether creates and updates need a bearer token from tokens.json.
    bool writesNeedToken = true;
    // The workbooks built at once.
    BuildGate& workbooks;
    // Failed token checks per client host, and the malformed tokens.json entries already told.
    auth::TokenChecks& tokenChecks;
    // The weeks generated at once.
    BuildGate& generations;
};

}  // namespace api
