#pragma once
// A count with its noun in the form Russian gives it after that number: 1 пара, 2 пары, 5 пар,
// 11 пар, 21 пара, 104 пары. Every text of the server that puts a noun after a number takes it
// from here, so that no message says «21 пар».

#include <cstdint>
#include <string>
#include <string_view>

namespace schedule {

// The three forms of a noun after a number: after 1 (21, 101…), after 2–4 (22–24…), after the rest.
struct NounForms {
    std::string_view one;
    std::string_view few;
    std::string_view many;
};

inline constexpr NounForms PairNoun{"пара", "пары", "пар"};
inline constexpr NounForms LessonNoun{"занятие", "занятия", "занятий"};
inline constexpr NounForms SeatNoun{"место", "места", "мест"};
inline constexpr NounForms StudentNoun{"студент", "студента", "студентов"};

// The form of `noun` that follows `n`.
std::string_view formAfter(std::uint64_t n, const NounForms& noun);

// "21 пара".
std::string countOf(std::uint64_t n, const NounForms& noun);

}  // namespace schedule
