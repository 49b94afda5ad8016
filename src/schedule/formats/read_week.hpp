#pragma once
// A week as the generation endpoint answers it, sent back by a client.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/models.hpp"

namespace schedule {

// An array of 7 days, each null or an array of {"Day", "Group", "Table": 11 × {"Subject",
// "Teacher", "Cabinet": [A, B]}}. Every key must be there (letter case aside; other keys are
// ignored) and hold a value of its kind. The days become records one at a time: a week of many
// MiB then never exists as records, or as a parsed tree, all at once.
class PostedWeek {
public:
    // Nothing, with `error` saying what is wrong (for the client), when the text is not a week.
    // The text is not copied: it must outlive the PostedWeek.
    static std::unique_ptr<PostedWeek> parse(std::string_view text, std::string& error) noexcept;
    ~PostedWeek();
    PostedWeek(const PostedWeek&) = delete;
    PostedWeek& operator=(const PostedWeek&) = delete;

    // The records of day `index` (0 to 6, in the text's order). False, and no records, only when
    // memory runs out or the index is beyond the week.
    bool day(std::size_t index, DayList& day) const noexcept;

private:
    PostedWeek();
    std::vector<std::string_view> days_;  // the text of each day
};

}  // namespace schedule
