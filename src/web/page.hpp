#pragma once
// The one way every page is served: the path check, the template files, the request log.

#include <initializer_list>
#include <string_view>

#include "http/message.hpp"

namespace web {

// Serves the page made of `files` (names inside html/, the first one is executed) when the
// request path is byte for byte one of `paths`; any other path gets the not-found answer.
// A file that cannot be read or parsed aborts the request: the connection is closed without
// an answer and one line goes to standard error.
void servePage(http::Response& response, const http::Request& request, std::initializer_list<std::string_view> paths,
               std::initializer_list<std::string_view> files);

}  // namespace web
