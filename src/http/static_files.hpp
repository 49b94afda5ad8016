#pragma once
// Files from disk: a directory tree under a URL prefix, and single files for download.
//
//     router.handle("/static/", http::stripPrefix("/static/", http::handleFileServer("static")));
//
// Both answer with Last-Modified, honour If-Modified-Since / If-Unmodified-Since (304, 412)
// and byte ranges (206, multipart/byteranges, 416), give HEAD the headers alone, and stream
// file contents from disk rather than reading them into memory.

#include <string>

#include "http/message.hpp"

namespace http {

// Serves the tree under `root` for the request path, taken as relative to it. A path naming
// nothing gets the site's not-found answer (a 404 redirect to "/404Err"); directories are
// redirected to their "/" form and show their index.html or a listing; ".../index.html" is
// redirected to "./". No request can reach outside `root`.
Handler handleFileServer(std::string root);

// Hands `next` the request with `prefix` taken off its path; a path without the prefix gets
// "404 page not found".
Handler stripPrefix(std::string prefix, Handler next);

// Serves the one file at `path` (relative to the working directory) whatever the request path;
// a missing file gets "404 page not found". Headers already set on `res` are kept.
void serveSingleFile(Response& res, const Request& req, const std::string& path);

}  // namespace http
