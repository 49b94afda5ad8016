#pragma once
// Ids in request paths: an optional sign, then ASCII digits and nothing else, within the signed
// 64-bit range; leading zeros allowed ("+5" and "005" are 5; "5/", " 5" and "" are not numbers).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace api {

struct ParsedId {
    std::optional<std::int64_t> value;
    std::string failure;  // what went wrong, for the operator's console, when value is empty
};

ParsedId parseId(std::string_view text);

}  // namespace api
