#pragma once
// Why the college's rules keep a lesson out of the week, in the office's words: the rule and whom
// it concerns («Петров П.П. не работает по понедельникам; все его остальные пары заняты»), and
// whether the rule alone makes a complete week impossible (a teacher's free pairs, or their pairs
// a day × days a week, fewer than their lessons; a group's pairs asked beyond its limits).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/repair/model.hpp"

namespace schedule::repair {

struct Why {
    std::string reason;
    bool impossible = false;
    int rule = None;  // index into the college's rules
};

// `teacherPairs` and `atomPairs`: the pairs each teacher and atom is asked for a week (every unit,
// placed or not, and the lessons asked beyond the week's size). None of the rules: no answer.
std::optional<Why> collegeWhy(const Problem& problem, const Unit& unit, const std::vector<std::uint64_t>& teacherPairs,
                              const std::vector<std::uint64_t>& atomPairs);

}  // namespace schedule::repair
