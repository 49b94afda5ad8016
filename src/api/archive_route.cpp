// /api/archive/: records put aside from the office's pages. GET /api/archive/ lists every archived
// record; GET /api/archive/<kind>/ the ids of one kind; PUT /api/archive/<kind>/<id> archives a
// record and DELETE restores it, both behind the write gate and both harmless when repeated. The
// records' own routes answer as before: the pages hide what this archive names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/archive_store.hpp"
#include "api/endpoints.hpp"
#include "api/id_parse.hpp"
#include "records/json_write.hpp"
#include "api/reply.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"
#include "http/path_segments.hpp"

namespace api {
namespace {

constexpr std::string_view Prefix = "/api/archive/";
constexpr std::string_view Unavailable = "база данных недоступна, повторите запрос позже";
constexpr std::string_view BadId = "номер записи в пути должен быть целым числом не меньше 1";
constexpr std::string_view NoSuchPath = "нет такого адреса: /api/archive/, /api/archive/<вид>/, /api/archive/<вид>/<ID>";

// The path after the prefix in whole segments (http/path_segments.hpp): kind, then, when a slash
// follows it, the rest. An escaped slash is never a separator: "teacher%2F5" is a kind, which
// names none.
struct Target {
    std::string kind;
    std::optional<std::string> rest;  // none: no slash after the kind; an id, or what stands for one
};

std::optional<Target> targetOf(const http::Request& request) {
    auto segments = http::pathSegments(request, Prefix);
    if (!segments) return std::nullopt;
    if (segments->empty()) return Target{};
    Target target{std::move(segments->front()), std::nullopt};
    if (segments->size() == 1) return target;
    // More than an id ("1/2") is no id, and is told as one.
    std::string rest;
    for (std::size_t i = 1; i < segments->size(); ++i) rest += (i > 1 ? "/" : "") + (*segments)[i];
    target.rest = std::move(rest);
    return target;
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
        records::json::appendUint(body, ids[i]);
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
        records::json::appendString(body, e.kind);
        body += ",\"ID\":";
        records::json::appendUint(body, e.record);
        body += ",\"When\":";
        records::json::appendString(body, e.when);
        body += ",\"Who\":";
        records::json::appendString(body, e.who);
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
    const auto found = targetOf(request);
    if (!found) return sendFailure(response, 404, NoSuchPath);
    const Target& target = *found;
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
