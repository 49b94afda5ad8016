// /api/archive/: records put aside from the office's pages. GET /api/archive/ lists every archived
// record; GET /api/archive/<kind>/ the ids of one kind; PUT /api/archive/<kind>/<id> archives a
// record and DELETE restores it, both behind the write gate and both harmless when repeated. The
// records' own routes answer as before: the pages hide what this archive names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/archive_store.hpp"
#include "api/endpoints.hpp"
#include "api/id_parse.hpp"
#include "api/json_write.hpp"
#include "api/reply.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"

namespace api {
namespace {

constexpr std::string_view Prefix = "/api/archive/";
constexpr std::string_view Unavailable = "база данных недоступна, повторите запрос позже";
constexpr std::string_view BadId = "номер записи в пути должен быть целым числом не меньше 1";

// The path after the prefix, split at its first slash: kind, and whether a slash and what follows.
struct Target {
    std::string_view kind;
    std::optional<std::string_view> rest;  // none: no slash after the kind
};

Target targetOf(const http::Request& request) {
    std::string_view path = request.path;
    path.remove_prefix(std::min(path.size(), Prefix.size()));
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, std::nullopt};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

void methodNotAllowed(http::Response& response, const http::Request& request, std::string_view allow) {
    response.headers.set("Allow", std::string(allow));
    sendFailure(response, 405, "метод " + request.method + " не поддерживается: только " + std::string(allow));
}

bool unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    console::showError(request, reason);
    sendFailure(response, 503, Unavailable);
    return false;
}

void sendIds(http::Response& response, const std::vector<std::uint64_t>& ids) {
    std::string body = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) body += ',';
        json::appendUint(body, ids[i]);
    }
    response.body = body + "]\n";
}

void listAll(http::Response& response, const http::Request& request, Context& context) {
    const auto entries = readArchive(context.DB);
    if (!entries) return void(unavailable(response, request, entries.reason()));
    std::string body = "[";
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const ArchiveEntry& e = (*entries)[i];
        if (i) body += ',';
        body += "{\"Kind\":";
        json::appendString(body, e.kind);
        body += ",\"ID\":";
        json::appendUint(body, e.record);
        body += ",\"When\":";
        json::appendString(body, e.when);
        body += ",\"Who\":";
        json::appendString(body, e.who);
        body += '}';
    }
    response.body = body + "]\n";
}

void listKind(http::Response& response, const http::Request& request, Context& context, const ArchiveKind& kind) {
    const auto ids = archivedIds(context.DB, kind);
    if (!ids) return void(unavailable(response, request, ids.reason()));
    sendIds(response, *ids);
}

// Archives or restores one record, then answers the kind's archived ids as they now are.
void change(http::Response& response, const http::Request& request, Context& context, const ArchiveKind& kind,
            std::string_view idText) {
    const ParsedId id = parseId(idText);
    if (!id.value || *id.value < 1) return sendFailure(response, 400, BadId);
    const auto record = static_cast<std::uint64_t>(*id.value);
    if (request.method == "PUT") {
        const auto exists = recordExists(context.DB, kind, record);
        if (!exists) return void(unavailable(response, request, exists.reason()));
        if (!*exists) return sendFailure(response, 404, "запись № " + std::to_string(record) + " не найдена");
        if (const auto done = archiveRecord(context.DB, kind, record, auth::writerName(request)); !done)
            return void(unavailable(response, request, done.reason()));
    } else if (const auto done = restoreRecord(context.DB, kind, record); !done) {
        return void(unavailable(response, request, done.reason()));
    }
    listKind(response, request, context, kind);
}

bool isRead(std::string_view method) { return method == "GET" || method == "HEAD"; }

}  // namespace

bool ArchiveWrites(const http::Request& request) { return request.method == "PUT" || request.method == "DELETE"; }

void ArchiveRoute(http::Response& response, const http::Request& request, Context& context) {
    console::showAPIRequest(request);
    setJSONType(response);
    const Target target = targetOf(request);
    const bool isRecord = target.rest && !target.rest->empty();

    if (isRecord && request.method != "PUT" && request.method != "DELETE")
        return methodNotAllowed(response, request, "PUT, DELETE");
    if (!isRecord && !isRead(request.method)) return methodNotAllowed(response, request, "GET, HEAD");
    if (isRecord && !auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;

    if (target.kind.empty() && !target.rest) return listAll(response, request, context);
    const ArchiveKind* kind = archiveKind(target.kind);
    if (!kind) return sendFailure(response, 404, "нет такого вида записей: «" + std::string(target.kind) + "»");
    if (!target.rest) {
        // /api/archive/teacher reads as /api/archive/teacher/.
        return listKind(response, request, context, *kind);
    }
    if (!isRecord) return listKind(response, request, context, *kind);
    change(response, request, context, *kind, *target.rest);
}

}  // namespace api
