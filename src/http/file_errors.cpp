#include <cerrno>

#include "http/file_serving.hpp"

namespace http {

void plainError(Response& res, int status, std::string_view text) {
    res.status = status;
    res.headers.set("Content-Type", "text/plain; charset=utf-8");
    res.headers.set("X-Content-Type-Options", "nosniff");
    res.file.reset();
    res.body = std::string(text) + "\n";
}

void answerOpenError(Response& res, int error) {
    // EXDEV: a name whose links lead out of the served tree, which is not there for clients.
    if (error == ENOENT || error == ENOTDIR || error == EXDEV)
        plainError(res, 404, "404 page not found");
    else if (error == EACCES || error == EPERM)
        plainError(res, 403, "403 Forbidden");
    else
        plainError(res, 500, "500 Internal Server Error");
}

}  // namespace http
