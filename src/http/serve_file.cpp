#include <sys/stat.h>

#include <cerrno>

#include "http/conditional.hpp"
#include "http/file_serving.hpp"
#include "http/http_date.hpp"
#include "http/open_beneath.hpp"
#include "http/router.hpp"
#include "http/url.hpp"

namespace http {

namespace {

constexpr std::string_view indexPage = "/index.html";

// The last element of a decoded URL path, trailing "/" ignored ("/a/css/" gives "css"), escaped
// for a redirect target so that it stays a path here.
std::string lastElement(std::string_view urlPath) {
    while (!urlPath.empty() && urlPath.back() == '/') urlPath.remove_suffix(1);
    const auto slash = urlPath.rfind('/');
    return escapeRedirectPath(slash == std::string_view::npos ? urlPath : urlPath.substr(slash + 1));
}

// A relative target that starts with an element: one holding ":" gets "./" in front, since
// "https:host/" would be read as a scheme and a host.
std::string startingWith(std::string element) {
    return element.find(':') == std::string::npos ? element : "./" + element;
}

// Relative targets keep the query: the page the client asked for may depend on it.
void relativeRedirect(Response& res, const Request& req, std::string target) {
    if (!req.query.empty()) target += "?" + escapeRedirectQuery(req.query);
    redirect(res, req, target, 301);
}

void answerListing(Response& res, const Request& req, const OpenFile& directory, const struct stat& info,
                   const TreeName* tree) {
    const auto modified = modificationTime(info);
    if (notModifiedSince(req.method, req.headers, modified)) {
        res.status = 304;
        return;
    }
    auto body = listDirectory(directory.fd(), tree);
    if (!body) return plainError(res, 500, "500 Internal Server Error");
    res.status = 200;
    res.headers.set("Last-Modified", formatHttpDate(modified));
    res.headers.set("Content-Type", "text/html; charset=utf-8");
    res.headers.set("X-Content-Type-Options", "nosniff");
    res.body = std::move(*body);
}

// A directory's index page: inside the tree when there is one, like the directory itself.
OpenFile openIndex(const std::string& index, const TreeName* tree, int& error) {
    if (!tree) return openForReading(index, error);
    const std::string name = tree->name == "." ? "index.html" : tree->name + "/index.html";
    return openBeneath(tree->rootFd, name, readFlags, error);
}

}  // namespace

void serveFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
               bool redirects) {
    int error = 0;
    OpenFile file = openForReading(path, error);
    serveOpenedFile(res, req, path, urlPath, redirects, std::move(file), error);
}

void serveOpenedFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
                     bool redirects, OpenFile file, int error, const TreeName* tree) {
    if (redirects && urlPath.ends_with(indexPage)) return relativeRedirect(res, req, "./");
    if (error != 0) return answerOpenError(res, error);
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return answerOpenError(res, errno);
    bool isDirectory = S_ISDIR(info.st_mode);

    if (redirects && !urlPath.empty()) {
        if (isDirectory && urlPath.back() != '/')
            return relativeRedirect(res, req, startingWith(lastElement(urlPath)) + "/");
        if (!isDirectory && urlPath.back() == '/')
            return relativeRedirect(res, req, "../" + lastElement(urlPath));
    }

    std::string servedPath = path;
    if (isDirectory) {
        // A directory with an index page shows the page; one that cannot be opened is listed.
        const std::string index = (path.ends_with('/') ? path.substr(0, path.size() - 1) : path) + std::string(indexPage);
        int indexError = 0;
        OpenFile indexFile = openIndex(index, tree, indexError);
        struct stat indexInfo {};
        if (indexError == 0 && ::fstat(indexFile.fd(), &indexInfo) == 0 && !S_ISDIR(indexInfo.st_mode)) {
            file = std::move(indexFile);
            info = indexInfo;
            servedPath = index;
            isDirectory = false;
        }
    }
    if (isDirectory) return answerListing(res, req, file, info, tree);
    if (!S_ISREG(info.st_mode)) return plainError(res, 403, "403 Forbidden");
    serveContent(res, req, servedPath, file, info);
}

}  // namespace http
