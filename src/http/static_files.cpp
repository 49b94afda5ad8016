#include "static_files.hpp"

#include <cerrno>

#include "file_serving.hpp"
#include "router.hpp"
#include "static_path.hpp"

namespace http {

Handler handleFileServer(std::string root) {
    return [root = std::move(root)](Response& res, const Request& req) {
        const auto path = pathBelow(root, req.path);
        if (!path) return notFoundAnswer(res, req);

        // Names that do not exist get the site's own not-found page; the plain-text errors are
        // left for files that exist but cannot be read. The file opened to find out is the one
        // served.
        int error = 0;
        OpenFile file = openForReading(*path, error);
        if (error == ENOENT || error == ENOTDIR) return notFoundAnswer(res, req);

        const std::string urlPath = req.path.starts_with('/') ? req.path : "/" + req.path;
        serveOpenedFile(res, req, *path, urlPath, true, std::move(file), error);
    };
}

Handler stripPrefix(std::string prefix, Handler next) {
    return [prefix = std::move(prefix), next = std::move(next)](Response& res, const Request& req) {
        if (!req.path.starts_with(prefix)) return plainError(res, 404, "404 page not found");
        Request inner = req;
        inner.path.erase(0, prefix.size());
        if (inner.rawPath.starts_with(prefix)) inner.rawPath.erase(0, prefix.size());
        next(res, inner);
    };
}

void serveSingleFile(Response& res, const Request& req, const std::string& path) {
    serveFile(res, req, path, req.path, false);
}

}  // namespace http
