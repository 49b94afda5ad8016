/*
 * Describes the college rules apart from any particular week: it converts kinds to and from their
 * stored names, words a rule as a Russian sentence, and checks a rule's fields before use. It also
 * decides whether two parts of a group have students in common, the question on which the
 * days-apart check depends. figureRange gives the bounds that checkRule enforces, and checkRule
 * reports the first problem it meets. Everything works on its arguments alone, with no shared
 * state beyond constants.
 */
#include "schedule/rules/college_rules.hpp"

#include <array>
#include <optional>

#include "schedule/models.hpp"
#include "schedule/rules/college_words.hpp"
#include "schedule/rules/week_rules.hpp"

namespace schedule::rules {
namespace {

// Both conversions go by position, so the names must stand in the order of the CollegeKind
// enumerators. If CollegeKindCount grew without a name being added, the last entry would be an
// empty string, which kindNamed would then accept.
constexpr std::array<std::string_view, CollegeKindCount> KindNames{
    "teacher-unavailable", "group-unavailable",  "room-unavailable",  "teacher-max-per-day",  "teacher-min-per-day",
    "teacher-max-days",    "teacher-max-windows", "group-max-per-day", "subject-days-apart",
};

// The halves are a division of their own, told apart from the declared ones.
constexpr std::ptrdiff_t Halves = -1;

// Gives the division a part belongs to, or nothing for an unknown part. The halves are tested
// first, so A and B always mean the halves, whatever is declared; otherwise the first division
// containing the name wins.
std::optional<std::ptrdiff_t> divisionOf(const GroupDivisions& group, std::string_view part) {
    if (part == "A" || part == "B") return Halves;
    for (std::size_t d = 0; d < group.divisions.size(); ++d)
        for (const std::string& name : group.divisions[d])
            if (name == part) return static_cast<std::ptrdiff_t>(d);
    return std::nullopt;
}

// These kinds are defined by slots, the others by a figure; checkRule branches on that.
bool unavailableKind(CollegeKind kind) {
    return kind == CollegeKind::TeacherUnavailable || kind == CollegeKind::GroupUnavailable ||
           kind == CollegeKind::RoomUnavailable;
}

// "по понедельникам; во вторник, 1 и 3 пары": each day of the rule's slots, Monday first.
std::string slotsText(const CollegeRule& rule) {
    std::string text;
    // Walking days and slots in order, and searching the rule for each, sorts the text however the
    // rule lists its slots.
    for (int day = FirstDay; day <= LastDay; ++day) {
        std::vector<int> pairs;
        for (int slot = 0; slot < static_cast<int>(SlotsPerDay); ++slot)
            for (const DaySlot& s : rule.slots)
                if (s.day == day && s.slot == slot) {
                    pairs.push_back(slot + 1);
                    // Stops at the first match so that a slot listed twice is named once.
                    break;
                }
        if (pairs.empty()) continue;
        if (!text.empty()) text += "; ";
        if (words::wholeDay(rule, day)) {
            text += words::everyDay(day);
            continue;
        }
        text += words::onDay(day) + ", ";
        // Commas separate the pairs, except that "и" precedes the last: slots 0, 1 and 3 give "1,
        // 2 и 4 пары".
        for (std::size_t i = 0; i < pairs.size(); ++i)
            text += (i == 0 ? "" : i + 1 == pairs.size() ? " и " : ", ") + std::to_string(pairs[i]);
        text += pairs.size() == 1 ? " пара" : " пары";
    }
    // Reached with no text when the rule has no slots or none within the valid days and pairs.
    return text.empty() ? "— время не указано" : text;
}

}  // namespace

std::string_view kindName(CollegeKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < KindNames.size() ? KindNames[index] : "";
}

// The match is exact, including case; an unknown name gives nothing instead of a default kind.
std::optional<CollegeKind> kindNamed(std::string_view name) {
    for (std::size_t i = 0; i < KindNames.size(); ++i)
        if (KindNames[i] == name) return static_cast<CollegeKind>(i);
    return std::nullopt;
}

// Only two different parts of the same division are sure to have no student in common. A and B
// both map to Halves, so they share nobody; A and a part of declared division 0 compare as -1 and
// 0, so they may share someone. An empty part is the whole group and meets everything.
bool shareStudents(const GroupDivisions& group, std::string_view a, std::string_view b) {
    if (a.empty() || b.empty() || a == b) return true;
    const auto of = divisionOf(group, a);
    // A part no division declares is taken as holding anyone: it meets every other lesson.
    return !of || of != divisionOf(group, b);
}

// A null group has no declared divisions, so only the whole group and the halves exist for it.
bool hasPart(const GroupDivisions* group, std::string_view part) {
    if (part.empty() || part == "A" || part == "B") return true;
    return group && divisionOf(*group, part).has_value();
}

std::optional<FigureRange> figureRange(CollegeKind kind) {
    switch (kind) {
        case CollegeKind::TeacherMaxPerDay:
        case CollegeKind::GroupMaxPerDay: return FigureRange{"Max", 1, SlotsPerDay};
        case CollegeKind::TeacherMinPerDay: return FigureRange{"Min", 1, SlotsPerDay};
        case CollegeKind::TeacherMaxDays: return FigureRange{"Max", 1, DaysAWeek};
        // A day of eleven pairs holds at most nine windows between its first and its last.
        case CollegeKind::TeacherMaxWindows: return FigureRange{"Max", 0, (SlotsPerDay - 2) * DaysAWeek};
        // The first and last day of a week differ by one less than its number of days, so a larger
        // figure could never be met.
        case CollegeKind::SubjectDaysApart: return FigureRange{"Min", 1, DaysAWeek - 1};
        case CollegeKind::TeacherUnavailable:
        case CollegeKind::GroupUnavailable:
        case CollegeKind::RoomUnavailable: break;
    }
    return std::nullopt;
}

std::string ruleText(const CollegeRule& rule) {
    switch (rule.kind) {
        case CollegeKind::TeacherUnavailable:
            return words::whom(rule.kind, rule.teacher) + ": " + std::string(words::notFree(rule.kind)) + " " + slotsText(rule);
        case CollegeKind::GroupUnavailable:
            return words::whom(rule.kind, rule.group) + ": " + std::string(words::notFree(rule.kind)) + " " + slotsText(rule);
        case CollegeKind::RoomUnavailable:
            return words::whom(rule.kind, rule.room) + ": " + std::string(words::notFree(rule.kind)) + " " + slotsText(rule);
        case CollegeKind::TeacherMaxPerDay:
        case CollegeKind::TeacherMinPerDay:
        case CollegeKind::TeacherMaxDays:
        case CollegeKind::TeacherMaxWindows:
            return words::whom(rule.kind, rule.teacher) + ": " + words::asks(rule, rule.subject);
        case CollegeKind::GroupMaxPerDay:
        case CollegeKind::SubjectDaysApart:
            return words::whom(rule.kind, rule.group) + ": " + words::asks(rule, rule.subject);
    }
    return {};
}

// The kind is checked first because everything after it depends on it. Only the unavailability
// kinds require a name; for the others an empty one is accepted, since the evaluator then applies
// the rule to every teacher or group in the week.
outcome::Done checkRule(const CollegeRule& rule) {
    if (static_cast<std::size_t>(rule.kind) >= CollegeKindCount) return outcome::fail("неизвестный вид правила");
    // The weight matters only for a rule that is not hard.
    if (!rule.hard() && rule.weight > 100) return outcome::fail("поле \"Weight\": от 1 до 100");
    if (unavailableKind(rule.kind)) {
        if (rule.kind == CollegeKind::TeacherUnavailable && rule.teacher.empty())
            return outcome::fail("поле \"IDTeacher\": нужен преподаватель");
        if (rule.kind == CollegeKind::GroupUnavailable && rule.group.empty())
            return outcome::fail("поле \"IDGroup\": нужна группа");
        if (rule.kind == CollegeKind::RoomUnavailable && rule.room.empty())
            return outcome::fail("поле \"IDClassroom\": нужна аудитория");
        // Without slots the rule would close nothing and could never be broken.
        if (rule.slots.empty()) return outcome::fail("поле \"Slots\": нужна хотя бы одна пара");
        for (const DaySlot& s : rule.slots)
            if (s.day < FirstDay || s.day > LastDay || s.slot < 0 || s.slot >= static_cast<int>(SlotsPerDay))
                return outcome::fail("поле \"Slots\": день от 1 до 6 и пара от 0 до 10, а не " +
                                     std::to_string(s.day) + " и " + std::to_string(s.slot));
        return {};
    }
    const std::optional<FigureRange> range = figureRange(rule.kind);
    // Both ends are allowed: a maximum of 0 windows passes, while a maximum of 0 pairs a day is
    // refused because that range starts at 1.
    if (range && (rule.figure < range->least || rule.figure > range->most))
        return outcome::fail("поле \"" + std::string(range->field) + "\": от " + std::to_string(range->least) + " до " +
                             std::to_string(range->most));
    return {};
}

}  // namespace schedule::rules
