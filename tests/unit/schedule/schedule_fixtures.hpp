#pragma once
// Small builders and readers shared by the generator's tests.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "schedule/generator.hpp"

namespace schedule::fixtures {

// A subject of one teacher with the given counters (practice and week for both halves).
inline Subject lesson(const std::string& name, const std::string& teacher, std::uint64_t theory,
                      std::uint64_t practice, std::uint64_t week) {
    Subject s;
    s.Name = name;
    s.Teacher = teacher;
    s.SaveWeek = week;
    s.Lessons.Theory = theory;
    s.Lessons.Practice = {practice, practice};
    s.Lessons.Week = {week, week};
    return s;
}

using Slots = std::vector<std::size_t>;

// The rows of `table` where subgroup `half` (0 = A, 1 = B) has `subject`.
inline Slots slots(const Schedule& table, const std::string& subject, std::size_t half) {
    Slots found;
    for (std::size_t r = 0; r < table.Table.size(); ++r)
        if (table.Table[r].Subject[half] == subject) found.push_back(r);
    return found;
}

// Every teacher or room that one slot of `day` gives to two lessons at once, as "slot 3: room 205
// in G and H" lines. The two halves of a row are one lesson when subject, teacher and room are the
// same (the whole group together); otherwise each half is a lesson of its own, so a second teacher
// taking subgroup B in the first teacher's room counts as a clash.
inline std::vector<std::string> clashes(const DayList& day) {
    std::vector<std::string> found;
    std::map<std::string, std::string> teacherAt[SlotsPerDay], roomAt[SlotsPerDay];  // name -> group
    const auto book = [&](auto& used, const char* what, std::size_t slot, const std::string& name,
                          const std::string& group) {
        const auto [at, fresh] = used.try_emplace(name, group);
        if (!fresh)
            found.push_back("slot " + std::to_string(slot) + ": " + what + " " + name + " in " + at->second +
                            " and " + group);
    };
    for (const Schedule& table : day)
        for (std::size_t r = 0; r < table.Table.size() && r < SlotsPerDay; ++r) {
            const Row& row = table.Table[r];
            const bool oneLesson = row.Subject[0] == row.Subject[1] && row.Teacher[0] == row.Teacher[1] &&
                                   row.Cabinet[0] == row.Cabinet[1];
            for (std::size_t h = 0; h < (oneLesson ? 1 : 2); ++h) {
                if (row.Subject[h].empty()) continue;
                book(teacherAt[r], "teacher", r, row.Teacher[h], table.Group);
                book(roomAt[r], "room", r, row.Cabinet[h], table.Group);
            }
        }
    return found;
}

// A short fixed digest of a text (64-bit FNV-1a), to pin a whole generated week in a test.
inline std::uint64_t fingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace schedule::fixtures
