#include "api/dispatch.hpp"

#include <algorithm>

#include "api/reply.hpp"
#include "console/request_log.hpp"

namespace api {

Method methodOf(std::string_view word) {
    if (word == "GET") return Get;
    if (word == "POST") return Post;
    if (word == "UPDATE" || word == "PATCH") return Update;
    if (word == "DELETE") return Delete;
    return Other;
}

bool anySuffix(std::string_view) { return true; }
bool emptySuffix(std::string_view suffix) { return suffix.empty(); }
bool idSuffix(std::string_view suffix) { return !suffix.empty(); }

void answer(const Resource& resource, Context& context, http::Response& response, const http::Request& request) {
    console::showAPIRequest(request);
    setJSONType(response);
    // The router hands a resource only the paths beneath its prefix.
    std::string_view suffix = request.path;
    suffix.remove_prefix(std::min(resource.prefix.size(), suffix.size()));
    Call call{response, request, context, resource, suffix};
    const Method method = methodOf(request.method);
    for (const Rule& rule : resource.rules)
        if ((rule.methods & method) && rule.suffix(suffix)) return rule.answer(call);
}

}  // namespace api
