#pragma once
// Reading records out of a parsed document with the generator's JSON rules: a key names a field
// exactly or else without regard to letter case, unknown keys are ignored, null leaves a field
// as it is (a list or map becomes empty), and a value of the wrong kind, or a number that is not
// a plain unsigned integer fitting 64 bits, fails the whole document. Every function answers
// false on such a failure.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/formats/json_tree.hpp"

namespace schedule::json {

bool readUint(const Node& node, std::uint64_t& value);
bool readBool(const Node& node, bool& value);
bool readString(const Node& node, std::string& value);

// The position in `fields` of the field that `key` names, or fields.size() when none does.
std::size_t matchField(std::string_view key, std::initializer_list<std::string_view> fields);

// Calls member(field position, value) for each member of an object that names a field, in
// document order, so a later key for the same field wins. Null is an object without members.
template <class Member>
bool readObject(const Node& node, std::initializer_list<std::string_view> fields, Member&& member) {
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::Object) return false;
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
        const std::size_t field = matchField(node.keys[i], fields);
        if (field < fields.size() && !member(field, node.items[i])) return false;
    }
    return true;
}

// Replaces `list` by the array's elements, each read by element(value, element record) from a
// zero record. Null gives the empty list.
template <class T, class Element>
bool readArray(const Node& node, std::vector<T>& list, Element&& element) {
    list.clear();
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::Array) return false;
    list.reserve(node.items.size());
    for (const Node& item : node.items)
        if (!element(item, list.emplace_back())) return false;
    return true;
}

// Replaces `map` by the object's members, each read by value(node, record) from a zero record;
// a later member of the same name replaces an earlier one. Null gives the empty map.
template <class Map, class Value>
bool readMap(const Node& node, Map& map, Value&& value) {
    map.clear();
    if (node.kind == Node::Kind::Null) return true;
    if (node.kind != Node::Kind::Object) return false;
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
        typename Map::mapped_type record{};
        if (!value(node.items[i], record)) return false;
        map.insert_or_assign(node.keys[i], std::move(record));
    }
    return true;
}

}  // namespace schedule::json
