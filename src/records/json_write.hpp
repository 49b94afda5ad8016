/*
 * Appends records to a caller's string as JSON. appendRecord walks the fields, and the C++ type of
 * each one picks the appendValue overload; appendList and both encode functions build on it.
 */
#pragma once
// The API's JSON writer: compact, fields in record order, strings escaped as json_text.hpp says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jsontext/json_text.hpp"
#include "records/record.hpp"

namespace records::json {

using jsontext::appendBool;
using jsontext::appendString;
using jsontext::appendUint;
using jsontext::encodeMessage;
using jsontext::sanitizeUtf8;
using jsontext::validUtf8Length;

inline void appendValue(std::string& out, std::uint64_t value) { appendUint(out, value); }
inline void appendValue(std::string& out, bool value) { appendBool(out, value); }
inline void appendValue(std::string& out, const std::string& value) { appendString(out, value); }
// Stays below the plain overloads: the inner call finds only those declared before it, as their
// argument types do not belong to this namespace.
template <class T>
void appendValue(std::string& out, const std::optional<T>& value) {
    // An empty field keeps its key and is written as null.
    if (value) appendValue(out, *value);
    else out += "null";
}

template <Record R>
void appendRecord(std::string& out, const R& record) {
    out += '{';
    bool first = true;
    forEachField(record, [&](const auto& field, const auto& value) {
        // The comma goes before every field but the first, so none trails at the end.
        if (!first) out += ',';
        first = false;
        appendString(out, field.name);
        out += ':';
        appendValue(out, value);
    });
    out += '}';
}

// No records give "[]", not null.
template <Record R>
void appendList(std::string& out, const std::vector<R>& records) {
    out += '[';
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

}  // namespace records::json
