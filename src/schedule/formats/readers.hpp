#pragma once
// The two input files. Keys are matched without regard to letter case, unknown keys are
// ignored, a missing key or null leaves its field empty, zero or false. A syntax error, a value
// of the wrong type, or a number that is negative, fractional or beyond 64 bits makes the whole
// file invalid, and so does a file that is missing or cannot be read: the answer is then no map.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/models.hpp"

namespace schedule {

// A JSON array of {"name", "quantity", "subjects": [{"name", "teacher", "is_computer",
// "lessons": {"theory", "practice", "week"}}]}. A later group of the same name replaces the
// earlier one; a subject listed again for a group only names its second teacher.
std::optional<GroupMap> ReadGroups(const std::string& path) noexcept;
std::optional<GroupMap> groupsFromJSON(std::string_view text) noexcept;

// A JSON array of {"name", "cabinets": [{"name", "is_computer"}]}; a later teacher of the same
// name replaces the earlier one.
std::optional<TeacherMap> ReadTeachers(const std::string& path) noexcept;
std::optional<TeacherMap> teachersFromJSON(std::string_view text) noexcept;

// A week as the generation endpoint answers it, sent back by a client: an array of 7 days, each
// null or an array of {"Day", "Group", "Table": 11 × {"Subject", "Teacher", "Cabinet": [A, B]}}.
// Every key must be there (letter case aside; other keys are ignored) and hold a value of its
// kind. The days become records one at a time: a week of many MiB then never exists as records,
// or as a parsed tree, all at once.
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
