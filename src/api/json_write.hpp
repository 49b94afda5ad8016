/*
 * Turns records into JSON text by appending to a string the caller owns. The encode overloads
 * start an empty one, appendList calls appendRecord for its elements, and forEachField supplies
 * the names and values. The append functions never clear the string, so their output can follow
 * text already in it.
 */
#pragma once
// The API's JSON writer: compact, fields in record order, strings escaped as json_text.hpp says.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/record.hpp"
#include "jsontext/json_text.hpp"

namespace api::json {

using jsontext::appendBool;
using jsontext::appendString;
using jsontext::appendUint;
using jsontext::encodeMessage;
using jsontext::sanitizeUtf8;
using jsontext::validUtf8Length;

template <Record R>
void appendRecord(std::string& out, const R& record) {
    out += '{';
    // forEachField passes no index, so this flag keeps a comma from preceding the first field.
    bool first = true;
    forEachField(record, [&](const auto& field, const auto& value) {
        if (!first) out += ',';
        first = false;
        appendString(out, field.name);
        out += ':';
        using V = std::decay_t<decltype(value)>;
        // Chosen at compile time from the field's type; a type other than these two must suit
        // appendString or get its own branch.
        if constexpr (std::is_same_v<V, std::uint64_t>) appendUint(out, value);
        else if constexpr (std::is_same_v<V, bool>) appendBool(out, value);
        else appendString(out, value);
    });
    out += '}';
}

template <Record R>
void appendList(std::string& out, const std::vector<R>& records) {
    out += '[';
    // An empty vector skips the loop and gives `[]`, not `null`.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) out += ',';
        appendRecord(out, records[i]);
    }
    out += ']';
}

// One reply body: the value and a line feed.
template <Record R>
std::string encode(const R& record) {
    std::string out;
    appendRecord(out, record);
    out += '\n';
    return out;
}

template <Record R>
std::string encode(const std::vector<R>& records) {
    std::string out;
    appendList(out, records);
    out += '\n';
    return out;
}

}  // namespace api::json
