#pragma once
// Replies made straight from one query: every row, the rows where one column equals a value, or
// the first such row. A failed query keeps the reply's shape (an empty array, the zero record);
// the operator learns of it through showError.

#include <string_view>
#include <utility>

#include "management.hpp"
#include "message.hpp"
#include "reply.hpp"
#include "settings.hpp"
#include "storage.hpp"

namespace api {

template <StoredRecord R>
void sendAll(http::Response& response, const http::Request& request) {
    const auto found = findAll<R>(*settings::DB);
    if (!found.error.empty()) showError(request, found.error);
    sendList(response, found.rows);
}

template <StoredRecord R>
void sendWhere(http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    const auto found = findWhere<R>(*settings::DB, column, std::move(value));
    if (!found.error.empty()) showError(request, found.error);
    sendList(response, found.rows);
}

// The matching row with the lowest id, or the zero record.
template <StoredRecord R>
void sendFirst(http::Response& response, const http::Request& request, std::string_view column,
               db::Value value) {
    const auto found = first<R>(*settings::DB, column, std::move(value));
    if (!found.error.empty()) showError(request, found.error);
    sendRecord(response, found.record);
}

}  // namespace api
