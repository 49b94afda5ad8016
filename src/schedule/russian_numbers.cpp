/*
 * Picks a noun's form from the number's last two digits.
 */
#include "schedule/russian_numbers.hpp"

namespace schedule {

std::string_view formAfter(std::uint64_t n, const NounForms& noun) {
    const std::uint64_t tens = n % 100;
    const std::uint64_t ones = n % 10;
    // Tested before the last digit: 111 leaves 11 and takes `many`, though it ends in 1.
    if (tens >= 11 && tens <= 14) return noun.many;
    if (ones == 1) return noun.one;
    if (ones >= 2 && ones <= 4) return noun.few;
    return noun.many;
}

std::string countOf(std::uint64_t n, const NounForms& noun) {
    std::string text = std::to_string(n);
    text += ' ';
    text += formAfter(n, noun);
    return text;
}

}  // namespace schedule
