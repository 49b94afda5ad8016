// Groups: a resource route of its own dispatch ("GET" or nothing), reads with no upper bound, and
// the create and update that keep `Groups` equal to table `group`.

#include "groups_mirror.hpp"
#include "handlers.hpp"
#include "models.hpp"
#include "query_reply.hpp"
#include "resource.hpp"

namespace api {
namespace {

constexpr std::string_view Prefix = "/api/group/";

const WriteTexts createTexts{"error add new Group", "added new Group", Report::None};
const WriteTexts updateTexts{"error update Group", "Successfully updated Group", Report::None};

// A non-negative id, or "strconv error" with nothing shown to the operator.
std::optional<std::uint64_t> groupId(http::Response& response, std::string_view text) {
    const ParsedId id = parseId(text);
    if (!id.value || *id.value < 0) {
        sendError(response, "strconv error");
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*id.value);
}

}  // namespace

void GroupRoute(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    setJSONType(response);
    const std::string& method = request.method;
    if (method == "POST") return CreateGroup(response, request);
    if (method == "UPDATE" || method == "PATCH") return UpdateGroup(response, request);
    if (method != "GET") return sendError(response, "It is not GET method");
    if (replacePath(request.path, Prefix).empty()) return GetGroups(response, request);
    GetGroup(response, request);
}

void GetGroups(http::Response& response, const http::Request& request) {
    sendAll<Group>(response, request);
}

void GetGroup(http::Response& response, const http::Request& request) {
    const auto id = groupId(response, replacePath(request.path, Prefix));
    if (id) sendFirst<Group>(response, request, "id", db::Value(*id));
}

void CreateGroup(http::Response& response, const http::Request& request) {
    Group group;
    if (!acceptWrite(response, request, createTexts, group)) return;
    // Loaded first, so that the new entry is not mistaken for the whole table.
    loadGroups(request);
    const db::ExecResult written = insert(*settings::DB, group);
    if (written.ok()) {
        if (group.ID == 0) group.ID = written.insertId;
        putGroup(group);
    }
    answerWrite(response, request, written, createTexts);
}

// The whole record replaces the row and then the entry: fields left out become zero in both.
void UpdateGroup(http::Response& response, const http::Request& request) {
    Group group;
    if (!acceptWrite(response, request, updateTexts, group)) return;
    if (!loadGroups(request)) return sendError(response, updateTexts.failure);
    std::lock_guard inOrder(Groups.writing);
    if (!hasGroup(group.ID)) return sendError(response, updateTexts.failure);
    const db::ExecResult written = updateAll(*settings::DB, group);
    if (written.ok()) putGroup(group);
    answerWrite(response, request, written, updateTexts);
}

void GetGroupBySpecialty(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    setJSONType(response);
    if (request.method != "GET") return;
    const auto specialty = groupId(response, replacePath(request.path, "/api/group/specialty/"));
    if (!specialty) return;
    loadGroups(request);
    const std::vector<Group> matching = groupsOfSpecialty(*specialty);
    if (matching.empty()) {
        response.body = "null\n";
        return;
    }
    sendList(response, matching);
}

}  // namespace api
