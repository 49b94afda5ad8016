#pragma once
// The refusals every /api/weeks/ route shares, in the added routes' one shape (api/replies.hpp).

#include <string>
#include <string_view>

#include "http/message.hpp"
#include "jsontext/field_reader.hpp"

namespace api {

// 503: the database did not answer (replies::NoAnswer). The reason goes to the operator only.
void unavailable(http::Response& response, const http::Request& request, const std::string& reason);

// A body the field reader refused, in the clerk's words: the field and what it takes when one
// value did not fit, else `whole` (what the body should be). The reader's own words ("cannot
// unmarshal … into field Version of type *uint64") name its internals and stay out.
std::string unreadableBody(const jsontext::Failure& failure, std::string_view whole);

}  // namespace api
