#pragma once
// Conditional requests on a resource whose only validator is its modification time (static
// files carry no entity tag).

#include <chrono>
#include <string_view>

#include "http/message.hpp"

namespace http {

enum class Precondition {
    proceed,             // go on and answer the request
    notModified,         // 304
    preconditionFailed,  // 412
};

// The preconditions in the order of evaluation RFC 7232 section 6 prescribes: If-Match, else
// If-Unmodified-Since; then If-None-Match, else (GET and HEAD only) If-Modified-Since. Without
// an entity tag, If-Match holds only for "*", and If-None-Match fails only for "*". Dates that
// cannot be read are ignored. `modified` is compared at whole seconds, the precision of HTTP
// dates.
Precondition evaluatePreconditions(std::string_view method, const Headers& headers,
                                   std::chrono::system_clock::time_point modified);

// If-Modified-Since alone, for answers that have no other validators (directory listings):
// true when a GET or HEAD names a date at or after `modified`.
bool notModifiedSince(std::string_view method, const Headers& headers,
                      std::chrono::system_clock::time_point modified);

// Whether a Range header may be honoured: true without If-Range, or when If-Range names exactly
// the modification time. An entity tag in If-Range never matches.
bool rangeStillValid(const Headers& headers, std::chrono::system_clock::time_point modified);

}  // namespace http
