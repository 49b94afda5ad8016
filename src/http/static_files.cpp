#include "http/static_files.hpp"

#include <cerrno>

#include "http/file_serving.hpp"
#include "http/open_beneath.hpp"
#include "http/router.hpp"
#include "http/static_path.hpp"

namespace http {

Handler handleFileServer(std::string root) {
    return [root = std::move(root)](Response& res, const Request& req) {
        const auto path = pathBelow(root, req.path);
        const auto name = nameBelow(req.path);
        if (!path || !name) return notFoundAnswer(res, req);

        // Names that do not exist get the site's own not-found page; the plain-text errors are
        // left for files that exist but cannot be read. A name whose links lead out of the tree
        // does not exist for clients. The file opened to find out is the one served.
        int error = 0;
        const OpenFile rootDirectory = openTreeRoot(root, error);
        OpenFile file = error == 0 ? openBeneath(rootDirectory.fd(), *name, readFlags, error) : OpenFile();
        if (error == ENOENT || error == ENOTDIR || error == EXDEV) return notFoundAnswer(res, req);

        const std::string urlPath = req.path.starts_with('/') ? req.path : "/" + req.path;
        const TreeName tree{rootDirectory.fd(), *name};
        serveOpenedFile(res, req, *path, urlPath, true, std::move(file), error, &tree);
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
