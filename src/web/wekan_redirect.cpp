#include "http/router.hpp"
#include "web/pages.hpp"

namespace web {

void wekanRedirect(http::Response& res, const http::Request& req, const std::string& board) {
    // A site without a board has nothing to send the browser to.
    if (board.empty()) {
        http::notFoundAnswer(res, req);
        return;
    }
    http::redirect(res, req, board, 301);
}

}  // namespace web
