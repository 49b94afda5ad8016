#include "web/models_download.hpp"

#include "http/static_files.hpp"

namespace web {

void downloadModels(http::Response& response, const http::Request& request) {
    // Set first, so that the "404 page not found" of a missing file carries it too.
    response.headers.set("Content-Disposition", "attachment; filename=\"models.txt\"");
    http::serveSingleFile(response, request, "models.txt");
}

}  // namespace web
