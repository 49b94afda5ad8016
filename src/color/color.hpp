#pragma once
// Terminal colours of the operator's console lines. A journal or a file shows the escapes as
// text, so they can be turned off (the console_colour setting); the pieces then read as empty and
// the lines keep their blanks.

#include <atomic>
#include <string_view>

namespace color {

// On until start-up reads the settings; set once, before the first request line.
inline std::atomic<bool> enabled{true};

struct Code {
    std::string_view escape;
    operator std::string_view() const { return enabled.load(std::memory_order_relaxed) ? escape : std::string_view(); }
};

inline constexpr Code Blue{"\x1b[34m"};
inline constexpr Code Green{"\x1b[32m"};
inline constexpr Code Red{"\x1b[31m"};
inline constexpr Code Reset{"\x1b[0m"};

}  // namespace color
