/*
 * Turns a rule's kind, names, figure and days into Russian phrases. Day names come from fixed
 * tables indexed by day number, counted nouns go through countOf, and the kind picks the wording.
 * The functions share no changing state, so they can be called in any order; a day outside 1 … 6
 * gives an empty name, not an error.
 */
#include "schedule/rules/college_words.hpp"

#include <array>

#include "schedule/models.hpp"
#include "schedule/russian_numbers.hpp"

namespace schedule::rules::words {
namespace {

// Index 0 is blank in all three tables so that day numbers 1 … 6 index them directly.
constexpr std::array<std::string_view, 7> Days{"", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
constexpr std::array<std::string_view, 7> OnDays{"", "в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу"};
constexpr std::array<std::string_view, 7> EveryDays{"",           "по понедельникам", "по вторникам", "по средам",
                                                    "по четвергам", "по пятницам",     "по субботам"};

// After «не больше» and «не меньше» the noun is in the genitive: 1 пары, 2 пар, 21 пары.
constexpr NounForms PairsAfterMore{"пары", "пар", "пар"};
constexpr NounForms DaysAfterMore{"дня", "дней", "дней"};
constexpr NounForms WindowsAfterMore{"окна", "окон", "окон"};
// «через» takes the ordinary counting forms, unlike the genitives above: 2 дня, 5 дней.
constexpr NounForms DayNoun{"день", "дня", "дней"};

// The bounds are checked before the cast, since a negative day would become a huge index. The view
// points into a literal, so it stays valid after the call.
std::string_view at(const std::array<std::string_view, 7>& names, int day) {
    return day >= 0 && day < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(day)] : "";
}

bool teacherKind(CollegeKind kind) {
    return kind == CollegeKind::TeacherUnavailable || kind == CollegeKind::TeacherMaxPerDay ||
           kind == CollegeKind::TeacherMinPerDay || kind == CollegeKind::TeacherMaxDays ||
           kind == CollegeKind::TeacherMaxWindows;
}

}  // namespace

std::string_view dayName(int day) { return at(Days, day); }
std::string onDay(int day) { return std::string(at(OnDays, day)); }
std::string everyDay(int day) { return std::string(at(EveryDays, day)); }
// Slots count from 0 and the office's pairs from 1, so slot 0 reads "1 пара".
std::string pairAt(int day, int slot) { return std::string(dayName(day)) + ", " + std::to_string(slot + 1) + " пара"; }

std::string whom(CollegeKind kind, std::string_view name) {
    if (teacherKind(kind)) return name.empty() ? "каждый преподаватель" : std::string(name);
    if (kind == CollegeKind::RoomUnavailable) return name.empty() ? "каждая аудитория" : "аудитория " + std::string(name);
    // Every kind not caught above ends here, the days-apart rule included, so a new kind about
    // teachers must be added to teacherKind.
    return name.empty() ? "каждая группа" : "группа " + std::string(name);
}

std::string asks(const CollegeRule& rule, std::string_view subject) {
    const std::uint64_t n = rule.figure;
    switch (rule.kind) {
        case CollegeKind::TeacherMaxPerDay:
        case CollegeKind::GroupMaxPerDay:
            return "не больше " + countOf(n, PairsAfterMore) + " в день";
        case CollegeKind::TeacherMinPerDay:
            return "не меньше " + countOf(n, PairsAfterMore) + " в день, когда есть пары";
        case CollegeKind::TeacherMaxDays:
            return "не больше " + countOf(n, DaysAfterMore) + " в неделю";
        case CollegeKind::TeacherMaxWindows:
            return "не больше " + countOf(n, WindowsAfterMore) + " в неделю";
        case CollegeKind::SubjectDaysApart: {
            const std::string lessons =
                subject.empty() ? std::string("занятия одной дисциплины") : "занятия \"" + std::string(subject) + "\"";
            // Figure 1 only forbids the same day, so it gets its own sentence; figure 2 reads "не
            // ближе чем через 2 дня".
            if (n <= 1) return lessons + " — не больше одного в день";
            return lessons + " — не ближе чем через " + countOf(n, DayNoun) + " одно от другого";
        }
        // Listed without a default, so that a compiler can warn when a new kind has no wording.
        case CollegeKind::TeacherUnavailable:
        case CollegeKind::GroupUnavailable:
        case CollegeKind::RoomUnavailable:
            break;
    }
    return {};
}

std::string_view notFree(CollegeKind kind) {
    switch (kind) {
        case CollegeKind::TeacherUnavailable: return "не работает";
        case CollegeKind::GroupUnavailable: return "не учится";
        default: return "закрыта";
    }
}

// Gathers the day's slots as bits, so order and duplicates don't matter and slots outside the day
// are dropped before the shift. One missing slot makes the answer false.
bool wholeDay(const CollegeRule& rule, int day) {
    std::uint32_t mask = 0;
    for (const DaySlot& s : rule.slots)
        if (s.day == day && s.slot >= 0 && s.slot < static_cast<int>(SlotsPerDay)) mask |= 1u << s.slot;
    return mask == (1u << SlotsPerDay) - 1;
}

}  // namespace schedule::rules::words
