#include <sys/stat.h>

#include <cerrno>

#include "conditional.hpp"
#include "file_serving.hpp"
#include "http_date.hpp"
#include "router.hpp"
#include "url.hpp"

namespace http {

namespace {

constexpr std::string_view indexPage = "/index.html";

// The last element of a decoded URL path, trailing "/" ignored ("/a/css/" gives "css"). Targets
// built from it escape "%", "?" and "#" again, which would otherwise change the URL's meaning.
std::string_view lastElement(std::string_view urlPath) {
    while (!urlPath.empty() && urlPath.back() == '/') urlPath.remove_suffix(1);
    const auto slash = urlPath.rfind('/');
    return slash == std::string_view::npos ? urlPath : urlPath.substr(slash + 1);
}

// Relative targets keep the query: the page the client asked for may depend on it.
void relativeRedirect(Response& res, const Request& req, std::string target) {
    if (!req.query.empty()) target += "?" + req.query;
    redirect(res, req, target, 301);
}

void answerListing(Response& res, const Request& req, const std::string& path, const struct stat& info) {
    const auto modified = modificationTime(info);
    if (notModifiedSince(req.method, req.headers, modified)) {
        res.status = 304;
        return;
    }
    auto body = listDirectory(path);
    if (!body) return plainError(res, 500, "500 Internal Server Error");
    res.status = 200;
    res.headers.set("Last-Modified", formatHttpDate(modified));
    res.headers.set("Content-Type", "text/html; charset=utf-8");
    res.body = std::move(*body);
}

}  // namespace

void serveFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
               bool redirects) {
    int error = 0;
    OpenFile file = openForReading(path, error);
    serveOpenedFile(res, req, path, urlPath, redirects, std::move(file), error);
}

void serveOpenedFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
                     bool redirects, OpenFile file, int error) {
    if (redirects && urlPath.ends_with(indexPage)) return relativeRedirect(res, req, "./");
    if (error != 0) return answerOpenError(res, error);
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return answerOpenError(res, errno);
    bool isDirectory = S_ISDIR(info.st_mode);

    if (redirects && !urlPath.empty()) {
        if (isDirectory && urlPath.back() != '/')
            return relativeRedirect(res, req, escapePathDelimiters(lastElement(urlPath)) + "/");
        if (!isDirectory && urlPath.back() == '/')
            return relativeRedirect(res, req, "../" + escapePathDelimiters(lastElement(urlPath)));
    }

    std::string servedPath = path;
    if (isDirectory) {
        // A directory with an index page shows the page; one that cannot be opened is listed.
        const std::string index = (path.ends_with('/') ? path.substr(0, path.size() - 1) : path) + std::string(indexPage);
        int indexError = 0;
        OpenFile indexFile = openForReading(index, indexError);
        struct stat indexInfo {};
        if (indexError == 0 && ::fstat(indexFile.fd(), &indexInfo) == 0 && !S_ISDIR(indexInfo.st_mode)) {
            file = std::move(indexFile);
            info = indexInfo;
            servedPath = index;
            isDirectory = false;
        }
    }
    if (isDirectory) return answerListing(res, req, path, info);
    if (!S_ISREG(info.st_mode)) return plainError(res, 403, "403 Forbidden");
    serveContent(res, req, servedPath, file, info);
}

}  // namespace http
