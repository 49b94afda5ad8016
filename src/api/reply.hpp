#pragma once
// The API's replies: one compact JSON value and a line feed, labelled application/json, status 200
// (the API tells failures in its ErrorReply texts, not in the status; a write a resource's rules
// refuse, write_rules.hpp, and the routes added beside the API use sendFailure).

#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"
#include "records/json_write.hpp"

namespace api {

void setJSONType(http::Response& response);

// {"Error":"..."}
void sendError(http::Response& response, std::string_view text);
// The routes added beside the original API also tell a failure in the status: {"Error":"..."}
// with `status` (400 bad input, 404 no such record, 405 wrong method, 503 database unreachable),
// labelled as JSON.
void sendFailure(http::Response& response, int status, std::string_view text);
// {"Result":"..."}
void sendResult(http::Response& response, std::string_view text);

template <records::Record R>
void sendRecord(http::Response& response, const R& record) {
    response.body = records::json::encode(record);
}

template <records::Record R>
void sendList(http::Response& response, const std::vector<R>& records) {
    response.body = records::json::encode(records);
}

}  // namespace api
