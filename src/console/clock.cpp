/*
 * Takes the local time and formats it as zero-padded 24-hour or unpadded 12-hour text.
 */
#include "console/clock.hpp"

#include <cstdio>

namespace console {
namespace {

std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

}  // namespace

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // Fills the caller's own tm, so concurrent requests share no static buffer.
    localtime_r(&now, &t);
    return t;
}

std::string clockTime(const std::tm& t) { return twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min); }

std::string clockTime12(const std::tm& t) {
    // Hours 0 and 12 both leave 0 here and become 12; 13 leaves 1, so 13:05 reads 1:05PM.
    int hour = t.tm_hour % 12;
    if (hour == 0) hour = 12;
    return std::to_string(hour) + ":" + twoDigits(t.tm_min) + (t.tm_hour < 12 ? "AM" : "PM");
}

}  // namespace console
