#include "static_files.hpp"

#include <sys/stat.h>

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
        // left for files that exist but cannot be read.
        // stat(2) resolves the name as open(2) would, without opening a file it then closes.
        struct stat info {};
        if (::stat(path->c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return notFoundAnswer(res, req);

        const std::string urlPath = req.path.starts_with('/') ? req.path : "/" + req.path;
        serveFile(res, req, *path, urlPath, true);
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
