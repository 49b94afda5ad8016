#pragma once
// Replies made straight from one query: every row, the rows where one column equals a value, or
// the first such row. A failed query keeps the reply's shape (an empty array, the zero record);
// the operator learns of it through showError.

#include <string_view>
#include <utility>

#include "api/reply.hpp"
#include "api/storage.hpp"
#include "console/request_log.hpp"
#include "http/message.hpp"

namespace api {

template <StoredRecord R>
void sendAll(db::Pool& database, http::Response& response, const http::Request& request) {
    const auto found = findAll<R>(database);
    if (!found.error.empty()) console::showError(request, found.error);
    sendList(response, found.rows);
}

template <StoredRecord R>
void sendWhere(db::Pool& database, http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    const auto found = findWhere<R>(database, column, std::move(value));
    if (!found.error.empty()) console::showError(request, found.error);
    sendList(response, found.rows);
}

// The matching row with the lowest id, or the zero record.
template <StoredRecord R>
void sendFirst(db::Pool& database, http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    const auto found = first<R>(database, column, std::move(value));
    if (!found.error.empty()) console::showError(request, found.error);
    sendRecord(response, found.record);
}

}  // namespace api
