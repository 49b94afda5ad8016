/*
 * Turns a database outcome into a reply. answerRemoval tests for failure first, because
 * affectedRows can be read only from a result that holds a value; zero rows then means no such ID.
 */
#include "api/college_replies.hpp"

#include "api/replies.hpp"

namespace api {

void collegeUnavailable(RouteCall& call, const std::string& reason) {
    replies::unavailable(call.response, call.request, reason, replies::NoAnswer);
}

void answerRemoval(RouteCall& call, const outcome::Result<db::Written>& removed, std::string_view whose,
                   std::uint64_t id) {
    if (!removed) return collegeUnavailable(call, removed.reason());
    if (removed->affectedRows == 0) return replies::notFound(call.response, replies::noneWithId(whose, id));
    call.response.body = "{\"ID\":" + std::to_string(id) + "}\n";
}

}  // namespace api
