#pragma once
// The API's replies: one compact JSON value and a line feed, labelled application/json, status 200
// (the API tells failures in its ErrorReply texts, not in the status).

#include <string>
#include <string_view>
#include <vector>

#include "api/json_write.hpp"
#include "http/message.hpp"

namespace api {

void setJSONType(http::Response& response);

// {"Error":"..."}
void sendError(http::Response& response, std::string_view text);
// {"Result":"..."}
void sendResult(http::Response& response, std::string_view text);

template <Record R>
void sendRecord(http::Response& response, const R& record) {
    response.body = json::encode(record);
}

template <Record R>
void sendList(http::Response& response, const std::vector<R>& records) {
    response.body = json::encode(records);
}

}  // namespace api
