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

#include "api/endpoints.hpp"
#include "api/id_parse.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/route_set.hpp"
#include "auth/token.hpp"
#include "records/archive_store.hpp"
#include "records/json_write.hpp"

namespace api {
namespace {

using records::ArchiveEntry;
using records::ArchiveKind;
using records::archiveKind;
using records::archiveRecord;
using records::archivedIds;
using records::readArchive;
using records::recordExists;
using records::restoreRecord;


constexpr std::string_view BadId = "номер записи в пути должен быть целым числом не меньше 1";

bool unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    replies::unavailable(response, request, reason, replies::Unreachable);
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

// The kind the path names, or the reply that there is none.
const ArchiveKind* kindOf(RouteCall& call) {
    const std::string& word = call.path.text("kind");
    const ArchiveKind* kind = archiveKind(word);
    if (!kind) replies::notFound(call.response, replies::noArchiveKind(word));
    return kind;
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
        if (!*exists) return replies::notFound(response, replies::noRecordNumbered(record));
        if (const auto done = archiveRecord(context.DB, kind, record, auth::writerName(request)); !done)
            return void(unavailable(response, request, done.reason()));
    } else if (const auto done = restoreRecord(context.DB, kind, record); !done) {
        return void(unavailable(response, request, done.reason()));
    }
    listKind(response, request, context, kind);
}

void listAll(RouteCall& call) { listAll(call.response, call.request, call.context); }

// /api/archive/teacher reads as /api/archive/teacher/.
void listKind(RouteCall& call) {
    if (const ArchiveKind* kind = kindOf(call)) listKind(call.response, call.request, call.context, *kind);
}

// More than an id ("1/2") is no id, and is told as one.
void change(RouteCall& call) {
    if (const ArchiveKind* kind = kindOf(call))
        change(call.response, call.request, call.context, *kind, call.path.text("record"));
}

// No route set answers a path that does not begin with the prefix's own segments (an escaped slash).
void noSuchPath(RouteCall& call) { replies::notFound(call.response, replies::NoSuchArchivePath); }

}  // namespace

bool ArchiveWrites(const http::Request& request) { return request.method == "PUT" || request.method == "DELETE"; }

// The path after the prefix in whole segments (http/path_segments.hpp): the kind, then, when a
// slash follows it, the record. An escaped slash is never a separator: "teacher%2F5" is a kind,
// which names none.
const RouteSet ArchiveRoutes{"/api/archive/",
                             {
                                 {"/api/archive/", "GET, HEAD", listAll},
                                 {"/api/archive/{kind}", "GET, HEAD", listKind},
                                 {"/api/archive/{kind}/", "GET, HEAD", listKind},
                                 {"/api/archive/{kind}/{record...}", "PUT, DELETE", change, Gated},
                             },
                             noSuchPath,
                             replies::NotSupported,
                             ArchiveWrites};

}  // namespace api
