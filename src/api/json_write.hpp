#pragma once
// The API's JSON writer: compact, fields in record order, and the string escapes that clients of
// this API expect (<, > and & as \u003c \u003e \u0026; U+2028 and U+2029 escaped; each byte that
// is not valid UTF-8 as \ufffd). No library writes exactly this, so it is ours.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record.hpp"

namespace api::json {

void appendString(std::string& out, std::string_view text);
void appendUint(std::string& out, std::uint64_t value);
inline void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

template <Record R>
void appendRecord(std::string& out, const R& record) {
    out += '{';
    bool first = true;
    forEachField(record, [&](const auto& field, const auto& value) {
        if (!first) out += ',';
        first = false;
        appendString(out, field.name);
        out += ':';
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::uint64_t>) appendUint(out, value);
        else if constexpr (std::is_same_v<V, bool>) appendBool(out, value);
        else appendString(out, value);
    });
    out += '}';
}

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

// {"<member>":"<text>"} and a line feed: the shape of the API's error and result replies.
std::string encodeMessage(std::string_view member, std::string_view text);

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when its first byte does not
// start one (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t validUtf8Length(std::string_view text);

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

}  // namespace api::json
