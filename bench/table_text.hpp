/*
 * Turns comma-separated text into integers, and counts and elapsed seconds into short cell text,
 * with no shared state; what since returns fits seconds directly.
 */
#pragma once
// What the benchmark tables share: lists of numbers from the command line, and their cells'
// percentages and times.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline std::vector<int> numbers(const std::string& list) {
    std::vector<int> out;
    // "10,,40" gives 10 and 40: an empty piece is skipped, and the last comma + 1 passes the size,
    // ending the loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) out.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return out;
}

inline double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline std::string percent(std::size_t placed, std::size_t asked) {
    char text[32];
    // Nothing asked counts as 100.00 %, which also avoids dividing by zero.
    std::snprintf(text, sizeof text, "%.2f %%", asked ? 100.0 * static_cast<double>(placed) / static_cast<double>(asked) : 100.0);
    return text;
}

inline std::string seconds(double s) {
    char text[32];
    // Both conditions must agree: 0.25 prints "250.0 ms", 1.5 "1.50 s".
    std::snprintf(text, sizeof text, s < 1 ? "%.1f ms" : "%.2f s", s < 1 ? s * 1000 : s);
    return text;
}

}  // namespace bench
