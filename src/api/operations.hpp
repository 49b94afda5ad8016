#pragma once
// The operations resources are declared with (see dispatch.hpp and api_table.cpp): lists, reads
// by id under the different id rules, lookups, creates and updates, each for any stored record.
//
// Failures are decided where they happen: a body that does not decode, a write the database
// refused or a read that failed each get their reply here and, where the operator must know, a
// console line or an error log entry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "api/dispatch.hpp"
#include "api/id_parse.hpp"
#include "api/query_reply.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "console/lines.hpp"
#include "console/request_log.hpp"
#include "outcome/result.hpp"
#include "records/json_read.hpp"
#include "records/storage.hpp"
#include "records/write_rules.hpp"

namespace api {

inline void report(Report how, const http::Request& request, std::string_view text) {
    switch (how) {
        case Report::None: break;
        case Report::Console: console::consoleText(text); break;
        case Report::ShowError: console::showError(request, text); break;
    }
}

// ---- wrappers and plain answers ------------------------------------------------------------

inline void nothing(Call&) {}

inline void notSupported(Call& call) { sendError(call.response, call.resource.texts.notSupported); }

// ---- lists ---------------------------------------------------------------------------------

template <records::StoredRecord R>
void all(Call& call) {
    sendAll<R>(call.context.DB, call.response, call.request);
}

// The standard list, sent only to "GET" (its rule logs it twice).
template <records::StoredRecord R>
void listForGet(Call& call) {
    if (call.request.method == "GET") all<R>(call);
}

// ---- reads by id ---------------------------------------------------------------------------

// Sends the row, or the zero record when there is none.
template <records::StoredRecord R>
void readRow(Call& call, std::int64_t id) {
    sendFirst<R>(call.context.DB, call.response, call.request, "id", db::Value(id));
}

// The id of the suffix, or the "strconv error" reply (and a console line) when it is not a number.
inline std::optional<std::int64_t> parsedId(Call& call) {
    const ParsedId id = parseId(call.suffix);
    if (!id.value) {
        console::consoleText(id.failure);
        sendError(call.response, "strconv error");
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

// Which ids a read accepts.
enum class Bound {
    RowCount,     // 0 .. rows of the record's table + 1
    NonNegative,  // 0 and above
};

// The id check before a read: a number within the bound, else "strconv error".
template <records::StoredRecord R, Bound bound>
std::optional<std::int64_t> boundedId(Call& call) {
    const auto id = parsedId(call);
    if (!id) return std::nullopt;
    bool within = *id >= 0;
    if constexpr (bound == Bound::RowCount) {
        std::uint64_t counted = 0;
        if (rowsNeededFor(*id) > 0)
            counted = valueOrShown(records::countUpTo<R>(call.context.DB, rowsNeededFor(*id)), call.request);
        within = withinRowCount(*id, counted);
    }
    if (!within) {
        sendError(call.response, "strconv error");
        return std::nullopt;
    }
    return id;
}

// The read of an id bounded by the row count: the bound and the row come from one statement.
// Answers as boundedId followed by readRow would.
template <records::StoredRecord R>
void readWithinRowCount(Call& call) {
    const auto id = parsedId(call);
    if (!id) return;
    if (rowsNeededFor(*id) == 0) {
        if (!withinRowCount(*id, 0)) return sendError(call.response, "strconv error");
        return readRow<R>(call, *id);
    }
    const records::Counted<R> found = valueOrShown(records::findByIdCounting<R>(call.context.DB, *id, rowsNeededFor(*id)), call.request);
    if (!withinRowCount(*id, found.counted)) return sendError(call.response, "strconv error");
    sendRecord(call.response, found.record);
}

template <records::StoredRecord R, Bound bound>
void readWithin(Call& call) {
    if (const auto id = boundedId<R, bound>(call)) readRow<R>(call, *id);
}

// A method the resource does not serve on an id: the id is still checked first, so a bad one is
// told as such.
template <records::StoredRecord R, Bound bound>
void refuseWithin(Call& call) {
    if (boundedId<R, bound>(call)) notSupported(call);
}

// Any number is read (negatives give the zero record); one that does not parse is shown as an error.
template <records::StoredRecord R>
void readAnyId(Call& call) {
    const ParsedId id = parseId(call.suffix);
    if (!id.value) {
        sendError(call.response, "strconv error");
        return console::showError(call.request, id.failure);
    }
    readRow<R>(call, *id.value);
}

// A non-negative id, or "strconv error" with nothing shown to the operator.
inline std::optional<std::uint64_t> quietNonNegativeId(Call& call, std::string_view text) {
    const ParsedId id = parseId(text);
    if (!id.value || *id.value < 0) {
        sendError(call.response, "strconv error");
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*id.value);
}

template <records::StoredRecord R>
void readNonNegativeQuietly(Call& call) {
    if (const auto id = quietNonNegativeId(call, call.suffix))
        sendFirst<R>(call.context.DB, call.response, call.request, "id", db::Value(*id));
}

// The id is handed to the database as the text it is, so a malformed one simply matches no row.
template <records::StoredRecord R>
void readByIdText(Call& call) {
    sendFirst<R>(call.context.DB, call.response, call.request, "id", db::Value(std::string(call.suffix)));
}

// Any id is looked up (no bound, negatives included) and a missing row is told to the client.
template <records::StoredRecord R>
void lookUp(Call& call) {
    const ParsedId id = parseId(call.suffix);
    if (!id.value) {
        console::showError(call.request, id.failure);
        sendError(call.response, "strconv error");
        return;
    }
    const records::Found<R> found = valueOrShown(records::first<R>(call.context.DB, "id", db::Value(*id.value)), call.request);
    if (found.record.ID == 0) return sendError(call.response, call.resource.texts.missing);
    sendRecord(call.response, found.record);
}

// The rows whose `column` holds the id that ends the path, by the same rule as any id in a path.
template <std::size_t N>
struct ColumnName {
    char text[N];
    constexpr ColumnName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <records::StoredRecord R, ColumnName column>
void rowsOfId(Call& call) {
    const auto id = boundedId<R, Bound::NonNegative>(call);
    if (!id) return;
    sendWhere<R>(call.context.DB, call.response, call.request, column.view(), db::Value(*id));
}

// ---- writes --------------------------------------------------------------------------------

// The body, once the dispatch has let the request through the write gate: true with `record`
// decoded when the write may go ahead; otherwise the reply is already made.
// With `nulls`, the nullable fields the body gave as null are marked there.
template <records::Record R>
bool acceptWrite(Call& call, const WriteTexts& texts, R& record, records::json::NullFields<R>* nulls = nullptr) {
    std::string error;
    const bool decoded = nulls ? records::json::decodeMarkingNulls(call.request.body, record, *nulls, error)
                               : records::json::decode(call.request.body, record, error);
    if (decoded) return true;
    report(texts.decodeFailure, call.request, error);
    sendError(call.response, texts.failure);
    return false;
}

// A write that did not happen is a failure to the client, never a success.
inline void answerWrite(Call& call, const outcome::Result<db::Written>& written, const WriteTexts& texts) {
    if (!written) {
        console::showError(call.request, written.reason());
        sendError(call.response, texts.failure);
        return;
    }
    sendResult(call.response, texts.success);
}

// A write the resource's rules refuse (write_rules.hpp) is answered here with the refusal's
// status and text; true when the rules let it through. A database that does not answer the
// rules' reads fails the write as a failed statement would.
inline bool passesRules(Call& call, const WriteTexts& texts, const outcome::Result<std::optional<records::Refusal>>& refusal) {
    if (!refusal) {
        console::showError(call.request, refusal.reason());
        sendError(call.response, texts.failure);
        return false;
    }
    if (!*refusal) return true;
    sendFailure(call.response, (*refusal)->status, (*refusal)->text);
    return false;
}

// A write the database refused for the rules' key is refused as the rules refuse it
// (refusalOfDuplicate); any other is answered by answerWrite.
template <records::StoredRecord R>
void answerRuledWrite(Call& call, const outcome::Result<db::Written>& written, const WriteTexts& texts,
                      const records::WriteRules<R>& rules, const R& record, bool isUpdate,
                      std::span<const bool> emptied = {}) {
    if (const auto refusal = records::refusalOfDuplicate(call.context.DB, rules, written, record, isUpdate, emptied))
        return sendFailure(call.response, refusal->status, refusal->text);
    answerWrite(call, written, texts);
}

// `rules`, when the resource has them, decide before anything is written.
template <records::StoredRecord R, const records::WriteRules<R>& rules = records::NoRules<R>>
void create(Call& call) {
    const WriteTexts& texts = call.resource.texts.create;
    R record;
    if (!acceptWrite(call, texts, record)) return;
    if (!rules.none() && !passesRules(call, texts, records::refusalOfCreate(call.context.DB, rules, record))) return;
    answerRuledWrite(call, records::insert(call.context.DB, record), texts, rules, record, false);
}

// Writes the body's non-zero fields to the row named by the body's ID (and, where the rules say
// so, NULL to the nullable fields it gives as null).
template <records::StoredRecord R, const records::WriteRules<R>& rules = records::NoRules<R>>
void update(Call& call) {
    const WriteTexts& texts = call.resource.texts.update;
    R record;
    records::json::NullFields<R> emptied{};
    if (!acceptWrite(call, texts, record, rules.nullEmpties ? &emptied : nullptr)) return;
    if (!rules.none() && !passesRules(call, texts, records::refusalOfUpdate(call.context.DB, rules, record, emptied)))
        return;
    answerRuledWrite(call, records::updateNonZero(call.context.DB, record, emptied), texts, rules, record, true, emptied);
}

// ---- removal -------------------------------------------------------------------------------

// DELETE of `<prefix><id>` (token needed): the row goes, 200 with `texts.removed`. Added beside
// the original API, so its failures take their status and a Russian text: 400 for an id that is
// no number above 0, 404 for no such row, 503 when the database does not do it (the reason, a
// missing DELETE right included, goes to the operator only). `rules.row` names the row.
template <records::StoredRecord R, const records::WriteRules<R>& rules>
void removeRow(Call& call) {
    const ParsedId id = parseId(call.suffix);
    if (!id.value || *id.value <= 0)
        return sendFailure(call.response, 400, "ID: номер " + std::string(rules.row) + " — целое число больше 0");
    const auto removed = records::removeById<R>(call.context.DB, static_cast<std::uint64_t>(*id.value));
    if (!removed) return replies::unavailable(call.response, call.request, removed.reason(), replies::NoAnswer);
    if (removed->affectedRows == 0)
        return replies::notFound(call.response, replies::noRowWithId(rules.row, static_cast<std::uint64_t>(*id.value)));
    sendResult(call.response, call.resource.texts.removed);
}

}  // namespace api
