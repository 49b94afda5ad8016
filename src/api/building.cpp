// Buildings: read-only, and every method is answered like "GET". The id is handed to the database
// as the text it is, so a malformed one simply matches no row.

#include "handlers.hpp"
#include "models.hpp"
#include "query_reply.hpp"

namespace api {

void GetBuilding(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    setJSONType(response);
    const std::string rest = replacePath(request.path, "/api/building/");
    if (rest.empty()) return sendAll<Building>(response, request);
    sendFirst<Building>(response, request, "id", db::Value(rest));
}

}  // namespace api
