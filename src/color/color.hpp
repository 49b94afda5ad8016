#pragma once
// Terminal colours of the operator's console lines.

#include <string_view>

namespace color {

inline constexpr std::string_view Blue = "\x1b[34m";
inline constexpr std::string_view Green = "\x1b[32m";
inline constexpr std::string_view Red = "\x1b[31m";
inline constexpr std::string_view Reset = "\x1b[0m";

}  // namespace color
