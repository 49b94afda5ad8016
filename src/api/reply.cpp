#include "api/reply.hpp"

namespace api {

void setJSONType(http::Response& response) {
    response.headers.set("Content-Type", "application/json");
    // Replies carry stored text; a browser must never read one as anything but JSON.
    response.headers.set("X-Content-Type-Options", "nosniff");
}

void sendError(http::Response& response, std::string_view text) {
    response.body = records::json::encodeMessage("Error", text);
}

void sendFailure(http::Response& response, int status, std::string_view text) {
    response.status = status;
    setJSONType(response);
    sendError(response, text);
}

void sendResult(http::Response& response, std::string_view text) {
    response.body = records::json::encodeMessage("Result", text);
}

}  // namespace api
