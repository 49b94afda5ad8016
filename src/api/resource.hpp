#pragma once
// The resource layer: the operations every resource route is built from (list, read, create,
// update) and the two dispatches by method word and id suffix: the standard one, which checks the
// id before the method, and the lookup one, which decides by method first. A resource is
// described by a `Member` value; what differs between resources is data there, or a few lines in
// the resource's own route function.
//
// Failures are decided where they happen: a body that does not decode, a write the database
// refused or a read that failed each get their reply here and, where the operator must know, a
// console line or an error log entry.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "id_parse.hpp"
#include "json_read.hpp"
#include "management.hpp"
#include "message.hpp"
#include "query_reply.hpp"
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
    std::string_view prefix{};
    std::optional<WriteTexts> create{};  // none: "POST" is dispatched like any other method
    std::optional<WriteTexts> update{};
    Bound bound = Bound::RowCount;
    // The reply to a method other than "GET" on an id; empty: no body at all (lookupRoute).
    std::string_view notSupported = "This method is not supported";
    // A second request log line from the list operation.
    bool listLogsAgain = true;
    // An empty id suffix lists for every method (sending nothing unless "GET"). When false only
    // "GET" lists; other methods go on to the id check, which an empty suffix fails.
    bool listAnyMethod = true;
    // lookupRoute: the ErrorReply of a read that finds no row.
    std::string_view missing{};
    // standardRoute: a form of the member's own in the id suffix (such as "day/" or "weeks/"),
    // tried after the list and before the id check; true when it answered.
    bool (*suffixForm)(http::Response&, const http::Request&, std::string_view suffix) = nullptr;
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
    sendAll<R>(response, request);
}

// Sends the row, or the zero record when there is none.
template <Record R>
void readOperation(http::Response& response, const http::Request& request, std::int64_t id) {
    sendFirst<R>(response, request, "id", db::Value(id));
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

// The id of the path, or the "strconv error" reply when it is not a number.
inline std::optional<std::int64_t> parsedId(http::Response& response, std::string_view suffix) {
    const ParsedId id = parseId(suffix);
    if (!id.value) {
        consoleText(id.failure);
        sendError(response, "strconv error");
    }
    return id.value;
}

// How many rows the table must hold for the id to be within 0 .. rows + 1: the count stops there,
// so reading teacher 3 does not scan all the teachers. 0 and 1 are always within (no count at all),
// and the most negative id must not overflow.
inline std::uint64_t rowsNeededFor(std::int64_t id) { return static_cast<std::uint64_t>(id > 1 ? id - 1 : 0); }

inline bool withinRowCount(std::int64_t id, std::uint64_t counted) {
    return id >= 0 && static_cast<std::uint64_t>(id) <= counted + 1;
}

// The id check before a read: a number within the member's bound, else "strconv error".
template <Record R>
std::optional<std::int64_t> boundedId(http::Response& response, const http::Request& request,
                                      std::string_view suffix, Bound bound) {
    const auto id = parsedId(response, suffix);
    if (!id) return std::nullopt;
    std::uint64_t counted = 0;
    if (bound == Bound::RowCount && rowsNeededFor(*id) > 0) {
        const auto rows = countUpTo<R>(*settings::DB, rowsNeededFor(*id));
        if (!rows.error.empty()) showError(request, rows.error);
        counted = rows.value;
    }
    const bool within = bound == Bound::RowCount ? withinRowCount(*id, counted) : *id >= 0;
    if (!within) {
        sendError(response, "strconv error");
        return std::nullopt;
    }
    return id;
}

// The "GET" of an id bounded by the row count: the bound and the row come from one statement.
// Answers as boundedId followed by readOperation would.
template <Record R>
void boundedReadOperation(http::Response& response, const http::Request& request, std::string_view suffix) {
    const auto id = parsedId(response, suffix);
    if (!id) return;
    if (rowsNeededFor(*id) == 0) {
        if (!withinRowCount(*id, 0)) return sendError(response, "strconv error");
        return readOperation<R>(response, request, *id);
    }
    const auto found = findByIdCounting<R>(*settings::DB, *id, rowsNeededFor(*id));
    if (!found.error.empty()) showError(request, found.error);
    if (!withinRowCount(*id, found.counted)) return sendError(response, "strconv error");
    sendRecord(response, found.record);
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
    if (suffix.empty() && (member.listAnyMethod || method == "GET"))
        return listOperation<R>(response, request, member);
    if (member.suffixForm && member.suffixForm(response, request, suffix)) return;
    if (method == "GET" && member.bound == Bound::RowCount)
        return boundedReadOperation<R>(response, request, suffix);
    const auto id = boundedId<R>(response, request, suffix, member.bound);
    if (!id) return;
    if (method == "GET") return readOperation<R>(response, request, *id);
    sendError(response, member.notSupported);
}

// The read of a lookup route: any id is looked up (no bound, negatives included) and a missing
// row is told to the client. The id is taken from the path here, after the method was decided.
template <Record R>
void lookupOperation(http::Response& response, const http::Request& request, const Member& member) {
    const ParsedId id = parseId(replacePath(request.path, member.prefix));
    if (!id.value) {
        showError(request, id.failure);
        sendError(response, "strconv error");
        return;
    }
    const auto found = first<R>(*settings::DB, "id", db::Value(*id.value));
    if (!found.error.empty()) showError(request, found.error);
    if (found.record.ID == 0) return sendError(response, member.missing);
    sendRecord(response, found.record);
}

// The lookup route: the method decides first, and only "GET" looks at the id suffix, as a
// lookupOperation or, when empty, the list.
template <Record R>
void lookupRoute(http::Response& response, const http::Request& request, const Member& member) {
    setJSONType(response);
    showAPIRequest(request);
    const std::string& method = request.method;
    if (member.create && method == "POST") return createOperation<R>(response, request, *member.create);
    if (member.update && (method == "UPDATE" || method == "PATCH"))
        return updateOperation<R>(response, request, *member.update);
    const bool emptySuffix = replacePath(request.path, member.prefix).empty();
    if (method == "GET") {
        if (emptySuffix) return listOperation<R>(response, request, member);
        return lookupOperation<R>(response, request, member);
    }
    if (!emptySuffix && !member.notSupported.empty()) sendError(response, member.notSupported);
}

}  // namespace api
