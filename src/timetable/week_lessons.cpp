/*
 * Reads a week given as JSON by names and turns it into lessons that carry ids. idsByName reverses
 * the name tables once, and lessonsOfWeek then walks days, group tables, slots and the two halves
 * of each slot, looking each name up in those maps. The first bad shape or unknown name ends the
 * walk with a message saying where it is, so a caller gets either the whole week or no lessons.
 */
#include "timetable/week_lessons.hpp"

#include <array>

#include "schedule/models.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/names.hpp"

namespace timetable {
namespace {

constexpr std::size_t Slots = schedule::SlotsPerDay;  // rows of a day's table

// The day number a saved week gives the list's d-th entry (counted from Monday); the entries past
// the week's last day (Sunday) hold no lesson.
std::uint64_t dayNumberOf(std::size_t d) {
    return static_cast<std::uint64_t>(schedule::rules::dayNumber(static_cast<int>(d)));
}
const std::array<const char*, 7> DayNames{"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

void invert(const NameOfId& names, std::unordered_map<std::string, std::uint64_t>& into) {
    // emplace keeps the first id met for a name, so when two records share a name the later one
    // cannot be reached by it.
    for (const auto& [id, name] : names) into.emplace(name, id);
}

// Null covers every misfit alike: a missing key, a value that is no array, an array not of two
// entries, or an entry that is no text.
const boost::json::string* textAt(const boost::json::object& row, const char* key, std::size_t half) {
    const boost::json::value* field = row.if_contains(key);
    const boost::json::array* pair = field ? field->if_array() : nullptr;
    if (!pair || pair->size() != 2) return nullptr;
    return (*pair)[half].if_string();
}

// All three texts take part in the comparison that decides whether two halves are one lesson.
struct Cell {
    std::string subject, teacher, room;
    bool operator==(const Cell&) const = default;
};

}  // namespace

IdsByName idsByName(const WeekNames& names) {
    IdsByName ids;
    invert(names.groups, ids.groups);
    invert(names.subjects, ids.subjects);
    invert(names.teachers, ids.teachers);
    invert(names.rooms, ids.rooms);
    return ids;
}

outcome::Result<std::vector<records::Weeklesson>> lessonsOfWeek(const boost::json::value& week, const IdsByName& ids) {
    const boost::json::array* days = week.if_array();
    if (!days || days->size() != schedule::DaysInWeekList) return outcome::fail("неделя должна быть массивом из 7 дней");
    std::vector<records::Weeklesson> lessons;
    for (std::size_t d = 0; d < schedule::DaysInWeekList; ++d) {
        const boost::json::value& day = (*days)[d];
        // A null day simply has no lessons.
        if (day.is_null()) continue;
        const boost::json::array* tables = day.if_array();
        if (!tables) return outcome::fail(std::string(DayNames[d]) + ": день должен быть массивом или null");
        for (const boost::json::value& entry : *tables) {
            const boost::json::object* schedule = entry.if_object();
            const boost::json::value* groupField = schedule ? schedule->if_contains("Group") : nullptr;
            const boost::json::value* tableField = schedule ? schedule->if_contains("Table") : nullptr;
            if (!groupField || !groupField->is_string() || !tableField || !tableField->is_array() ||
                tableField->as_array().size() != Slots)
                return outcome::fail(std::string(DayNames[d]) + ": у группы должны быть \"Group\" и \"Table\" из 11 пар");
            const std::string group(groupField->as_string());
            const std::string where = std::string(DayNames[d]) + ", группа «" + group + "»";
            // An unknown group is not refused yet: the result is tested only when a lesson is met,
            // so a group with an empty table passes under any name.
            const auto groupId = ids.groups.find(group);
            for (std::size_t s = 0; s < Slots; ++s) {
                const boost::json::object* row = tableField->as_array()[s].if_object();
                std::array<Cell, 2> halves;
                for (std::size_t h = 0; h < 2 && row; ++h) {
                    const auto* subject = textAt(*row, "Subject", h);
                    const auto* teacher = textAt(*row, "Teacher", h);
                    const auto* room = textAt(*row, "Cabinet", h);
                    if (!subject || !teacher || !room) {
                        // Clearing `row` marks the slot as malformed, so a slot that was no object
                        // and one with bad fields share the refusal below.
                        row = nullptr;
                        break;
                    }
                    halves[h] = {std::string(*subject), std::string(*teacher), std::string(*room)};
                }
                // People count pairs from 1, while the stored slot counts from 0: s = 0 is
                // reported as pair 1.
                const std::string at = where + ", " + std::to_string(s + 1) + " пара";
                if (!row) return outcome::fail(at + ": ожидаются \"Subject\", \"Teacher\", \"Cabinet\" по два текста");
                // The same subject and teacher in rooms 101 and 102 make two lessons, for "A" and
                // "B"; with one room for both halves they make a single lesson with an empty
                // subgroup. Two empty halves are equal as well, and are skipped once.
                const bool whole = halves[0] == halves[1];
                for (std::size_t h = 0; h < (whole ? 1u : 2u); ++h) {
                    const Cell& cell = halves[h];
                    // The subject alone decides whether a half holds a lesson; a teacher or room
                    // without one is ignored.
                    if (cell.subject.empty()) continue;
                    // Tested after the empty halves are skipped, so Sunday may carry tables as
                    // long as they hold no subject.
                    if (dayNumberOf(d) > schedule::rules::LastDay) return outcome::fail(at + ": в воскресенье занятий не бывает");
                    if (groupId == ids.groups.end()) return outcome::fail(where + ": нет такой группы");
                    const auto subject = ids.subjects.find(cell.subject);
                    if (subject == ids.subjects.end()) return outcome::fail(at + ": нет дисциплины «" + cell.subject + "»");
                    const auto teacher = ids.teachers.find(cell.teacher);
                    if (teacher == ids.teachers.end()) return outcome::fail(at + ": нет преподавателя «" + cell.teacher + "»");
                    // Room 0 means none was given; only a name that is present must match a
                    // record.
                    std::uint64_t room = 0;
                    if (!cell.room.empty()) {
                        const auto found = ids.rooms.find(cell.room);
                        if (found == ids.rooms.end()) return outcome::fail(at + ": нет аудитории «" + cell.room + "»");
                        room = found->second;
                    }
                    // The two leading zeros leave the lesson's own id and its week unset, as
                    // neither is known from the JSON.
                    lessons.push_back(records::Weeklesson{0, 0, dayNumberOf(d), s, groupId->second, whole ? "" : (h == 0 ? "A" : "B"),
                                                      subject->second, teacher->second, room});
                }
            }
        }
    }
    return lessons;
}

}  // namespace timetable
