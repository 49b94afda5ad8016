#pragma once
// What went wrong inside the pool, kept apart from its final text so that the pool can decide
// from the error number and the moment it happened whether to drop the connection and retry.

#include <string>

namespace db::detail {

enum class Stage {
    connect,  // the connection could not be opened
    prepare,  // the statement never ran: nothing of it reached the tables
    run,      // the statement was sent; the server may have carried it out
};

struct Failure {
    unsigned code = 0;  // client or server error number; 0 for a fault found by the pool itself
    std::string message;
    Stage stage = Stage::run;
};

// True for the error numbers after which the connection cannot be used again.
bool connectionLost(unsigned code);

// True when the request could not even be written, so the server cannot have carried it out.
bool requestUnsent(unsigned code);

}  // namespace db::detail
