#pragma once
// The resource layer: the operations every resource route is built from (list, read, create,
// update) and the standard dispatch by method word and id suffix. A resource is described by a
// `Member` value; what differs between resources is data there, or a few lines in the resource's
// own route function.
//
// Failures are decided where they happen: a body that does not decode, a write the database
// refused or a read that failed each get their reply here and, where the operator must know, a
// console line or an error log entry.

#include <optional>
#include <string>
#include <string_view>

#include "id_parse.hpp"
#include "json_read.hpp"
#include "management.hpp"
#include "message.hpp"
#include "reply.hpp"
#include "settings.hpp"
#include "storage.hpp"
#include "token.hpp"

namespace api {

// How a failure that the client is told about is also shown to the operator.
enum class Report {
    None,       // only the reply
    Console,    // one line on standard output
    ShowError,  // console line and error log entry
};

struct WriteTexts {
    std::string_view failure;  // ErrorReply when the body does not decode or the write fails
    std::string_view success;  // ResultReply
    Report decodeFailure;
};

// Which ids a read accepts.
enum class Bound {
    RowCount,     // 0 .. rows of the member's table + 1
    NonNegative,  // 0 and above
};

struct Member {
    std::string_view prefix;
    std::optional<WriteTexts> create;  // none: "POST" is dispatched like any other method
    std::optional<WriteTexts> update;
    Bound bound = Bound::RowCount;
    std::string_view notSupported = "This method is not supported";
    // A second request log line from the list operation.
    bool listLogsAgain = true;
};

inline void report(Report how, const http::Request& request, std::string_view text) {
    switch (how) {
        case Report::None: break;
        case Report::Console: consoleText(text); break;
        case Report::ShowError: showError(request, text); break;
    }
}

// ---- operations ---------------------------------------------------------------------------

template <Record R>
void listOperation(http::Response& response, const http::Request& request, const Member& member) {
    if (member.listLogsAgain) {
        showAPIRequest(request);
        setJSONType(response);
    }
    if (request.method != "GET") return;
    const auto found = findAll<R>(*settings::DB);
    if (!found.error.empty()) showError(request, found.error);
    sendList(response, found.rows);
}

// Sends the row, or the zero record when there is none.
template <Record R>
void readOperation(http::Response& response, const http::Request& request, std::int64_t id) {
    const auto found = first<R>(*settings::DB, "id", db::Value(id));
    if (!found.error.empty()) showError(request, found.error);
    sendRecord(response, found.record);
}

// The write gate and the body: true with `record` decoded when the write may go ahead;
// otherwise the reply is already made.
template <Record R>
bool acceptWrite(http::Response& response, const http::Request& request, const WriteTexts& texts, R& record) {
    if (!authorizeWrite(response, request)) return false;
    std::string error;
    if (json::decode(request.body, record, error)) return true;
    report(texts.decodeFailure, request, error);
    sendError(response, texts.failure);
    return false;
}

// A write that did not happen is a failure to the client, never a success.
inline void answerWrite(http::Response& response, const http::Request& request, const db::ExecResult& written,
                        const WriteTexts& texts) {
    if (!written.ok()) {
        showError(request, written.error);
        sendError(response, texts.failure);
        return;
    }
    sendResult(response, texts.success);
}

template <Record R>
void createOperation(http::Response& response, const http::Request& request, const WriteTexts& texts) {
    R record;
    if (acceptWrite(response, request, texts, record))
        answerWrite(response, request, insert(*settings::DB, record), texts);
}

// Writes the body's non-zero fields to the row named by the body's ID.
template <Record R>
void updateOperation(http::Response& response, const http::Request& request, const WriteTexts& texts) {
    R record;
    if (acceptWrite(response, request, texts, record))
        answerWrite(response, request, updateNonZero(*settings::DB, record), texts);
}

// ---- dispatch -----------------------------------------------------------------------------

// The id check before a read: a number within the member's bound, else "strconv error".
template <Record R>
std::optional<std::int64_t> boundedId(http::Response& response, const http::Request& request,
                                      std::string_view suffix, Bound bound) {
    const ParsedId id = parseId(suffix);
    if (!id.value) {
        consoleText(id.failure);
        sendError(response, "strconv error");
        return std::nullopt;
    }
    std::int64_t limit = INT64_MAX;
    if (bound == Bound::RowCount) {
        const auto rows = count<R>(*settings::DB);
        if (!rows.error.empty()) showError(request, rows.error);
        limit = static_cast<std::int64_t>(rows.value) + 1;
    }
    if (*id.value < 0 || *id.value > limit) {
        sendError(response, "strconv error");
        return std::nullopt;
    }
    return id.value;
}

// The standard resource route: create and update by method word, the list on an empty id
// suffix, then the id read for "GET".
template <Record R>
void standardRoute(http::Response& response, const http::Request& request, const Member& member) {
    showAPIRequest(request);
    setJSONType(response);
    const std::string& method = request.method;
    if (member.create && method == "POST") return createOperation<R>(response, request, *member.create);
    if (member.update && (method == "UPDATE" || method == "PATCH"))
        return updateOperation<R>(response, request, *member.update);
    const std::string suffix = replacePath(request.path, member.prefix);
    if (suffix.empty()) return listOperation<R>(response, request, member);
    const auto id = boundedId<R>(response, request, suffix, member.bound);
    if (!id) return;
    if (method == "GET") return readOperation<R>(response, request, *id);
    sendError(response, member.notSupported);
}

}  // namespace api
