#pragma once
// What the token checks keep from one request to the next: the failed checks per client host
// (failed_checks.hpp) and the malformed entries of tokens.json already told
// (malformed_entries.hpp). One per server, handed to the handlers in the API's context.

#include "auth/failed_checks.hpp"
#include "auth/malformed_entries.hpp"
#include "http/message.hpp"

namespace auth {

class TokenChecks {
public:
    // At most `failuresPerMinute` failed checks a minute from one host are answered 401; the
    // following ones get 429.
    explicit TokenChecks(unsigned failuresPerMinute) : failures_(failuresPerMinute) {}

    // Whether the request's bearer token is a listed, non-empty one: the write gate's comparison.
    // Tells the operator of malformed entries; counts nothing.
    bool opens(const http::Request& request);

    // Counts a failed check from the request's host; tells the operator of the minutes that ended
    // beyond the limit.
    FailedChecks::Verdict failed(const http::Request& request);

    // Whether the request's host is already beyond its limit, so its next failure gets 429. Also
    // tells the operator of the minutes that ended beyond the limit.
    bool limited(const http::Request& request);

private:
    FailedChecks failures_;
    MalformedEntries malformed_;
};

}  // namespace auth
