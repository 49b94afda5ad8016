#pragma once
// Replies made straight from one query: every row, the rows where one column equals a value, or
// the first such row. A failed query keeps the reply's shape (an empty array, the zero record);
// the operator learns of it through showError.

#include <string_view>
#include <type_traits>
#include <utility>

#include "api/reply.hpp"
#include "console/request_log.hpp"
#include "http/message.hpp"
#include "outcome/result.hpp"
#include "records/storage.hpp"

namespace api {

// The value, or (once the operator has been shown why there is none) the fallback: for a read
// whose failure still answers in its usual shape.
template <class T>
T valueOrShown(outcome::Result<T> result, const http::Request& request, std::type_identity_t<T> fallback = T{}) {
    if (!result) console::showError(request, result.reason());
    return std::move(result).valueOr(std::move(fallback));
}

template <records::StoredRecord R>
void sendAll(db::Pool& database, http::Response& response, const http::Request& request) {
    sendList(response, valueOrShown(records::findAll<R>(database), request));
}

template <records::StoredRecord R>
void sendWhere(db::Pool& database, http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    sendList(response, valueOrShown(records::findWhere<R>(database, column, std::move(value)), request));
}

// The matching row with the lowest id, or the zero record.
template <records::StoredRecord R>
void sendFirst(db::Pool& database, http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    sendRecord(response, valueOrShown(records::first<R>(database, column, std::move(value)), request).record);
}

}  // namespace api
