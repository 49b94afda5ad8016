#pragma once

#include "http/message.hpp"

namespace web {

// /api/modelsDownload: models.txt of the working directory as a download named "models.txt".
void downloadModels(http::Response& response, const http::Request& request);

}  // namespace web
