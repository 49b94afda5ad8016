#pragma once
// The refusals every /api/weeks/ route shares, in the added routes' one shape (api/replies.hpp).

#include <string>
#include <string_view>

#include "http/message.hpp"
#include "jsontext/field_reader.hpp"
#include "timetable/week_refusal.hpp"

namespace api {

// 503: the database did not answer (replies::NoAnswer). The reason goes to the operator only.
void unavailable(http::Response& response, const http::Request& request, const std::string& reason);

// A saved week's store turned the write down: 404 for what is not there, 409 for a stale version
// or a clash, 400 for a value the lesson cannot hold.
void refused(http::Response& response, const timetable::WeekRefusal& refusal);

// A body the field reader refused, in the clerk's words: the field and what it takes when one
// value did not fit, else `whole` (what the body should be). The reader's own words ("cannot
// unmarshal … into field Version of type *uint64") name its internals and stay out.
std::string unreadableBody(const jsontext::Failure& failure, std::string_view whole);

}  // namespace api
