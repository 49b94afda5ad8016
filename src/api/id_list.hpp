#pragma once
// A request body that is a JSON array of record ids, such as `[3, 11]`: the ids in the order
// given. Only what the array can mean is accepted: plain non-negative integers that fit 64 bits
// (no sign, fraction, exponent or leading zero), JSON blanks between them, nothing after the array.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api {

struct ParsedIdList {
    std::optional<std::vector<std::uint64_t>> ids;
    std::string failure;  // for the client, in Russian, when ids is empty; names what is wrong
};

ParsedIdList parseIdList(std::string_view text);

}  // namespace api
