#include "pages.hpp"
#include "router.hpp"
#include "settings.hpp"

void wekanRedirect(http::Response& res, const http::Request& req) {
    const std::string& board = settings::current().boardUrl;
    // A site without a board has nothing to send the browser to.
    if (board.empty()) {
        http::notFoundAnswer(res, req);
        return;
    }
    http::redirect(res, req, board, 301);
}
