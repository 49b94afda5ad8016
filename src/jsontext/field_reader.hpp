#pragma once
// The JSON reader for request bodies and tokens.json: one object, or an array of objects, read
// into plain fields named by the caller. Rules that clients rely on:
// - a key fills the field it names exactly, failing that the field it names without regard to
//   letter case; unknown keys are ignored; a later key for the same field wins;
// - null leaves a field as it is; a missing key leaves it zero;
// - an unsigned field takes only a plain non-negative integer that fits 64 bits (no sign,
//   fraction or exponent), a text field only a string, a boolean only true or false; anything
//   else fails the whole decoding;
// - text that is not UTF-8 fails the whole decoding;
// - an object is read up to its first JSON value and whatever follows is not looked at; an array
//   is a whole file, so anything but blanks after it fails;
// - null as the whole text gives the zero record (the empty list for an array).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace jsontext {

struct FieldTarget {
    std::string_view name;
    // An optional target is a nullable field: null leaves it empty, a value fills it.
    std::variant<std::uint64_t*, std::string*, bool*, std::optional<std::uint64_t>*, std::optional<bool>*,
                 std::optional<std::string>*>
        target;
    // When given, tells whether the field's last key held null: a caller that lets null mean
    // "empty the stored value" tells it apart from a key that was not there.
    bool* nulled = nullptr;
};

// Both answer true on success; on failure `error` describes it and the targets hold whatever was
// filled before the failure (callers discard them).
bool decodeObject(std::string_view text, std::span<const FieldTarget> fields, std::string& error);

// Why a decoding failed, for a caller that words it for its own clients.
struct Failure {
    std::string text;                    // the reader's own words, as the resource routes answer them
    const FieldTarget* field = nullptr;  // the field whose value did not fit; none when the text as a whole failed
};
bool decodeObject(std::string_view text, std::span<const FieldTarget> fields, Failure& failure);
// `next` is called once per array element and gives the targets of a fresh element.
bool decodeArray(std::string_view text, const std::function<std::span<const FieldTarget>()>& next,
                 std::string& error);

}  // namespace jsontext
