#include "timetable/week_workbook.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "schedule/models.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/week_dates.hpp"

namespace timetable {
namespace {

using workbook::CellStyle;
using workbook::Sheet;
using workbook::SheetColumn;
using workbook::SheetRow;

namespace rules = schedule::rules;

constexpr std::size_t Days = rules::DaysAWeek;  // Monday to Saturday, days FirstDay to LastDay of a lesson
constexpr std::array<const char*, Days> DayNames{"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"};
constexpr SheetRow TitleRow = 0, CaptionRow = 1, HeaderRow = 2, FirstPairRow = 3;
constexpr SheetColumn PairColumn = 0, TimeColumn = 1, FirstDayColumn = 2;
// Six days of 20 characters and the two narrow columns come to a landscape A4 page at its full
// size, so fitting the width shrinks the 11-point text hardly at all.
constexpr double PairWidth = 6, TimeWidth = 12, DayWidth = 20;
constexpr std::uint8_t A4 = 9;  // libxlsxwriter's paper index

// One of group, teacher and room: which id of a lesson it is, how the week names it, and what a
// cell writes before its name.
struct Shown {
    std::uint64_t records::Weeklesson::*id;
    NameOfId WeekNames::*names;
    const char* prefix;
};
const Shown Group{&records::Weeklesson::IDGroup, &WeekNames::groups, ""};
const Shown Teacher{&records::Weeklesson::IDTeacher, &WeekNames::teachers, ""};
const Shown Room{&records::Weeklesson::IDClassroom, &WeekNames::rooms, "ауд. "};

// What the sheets of a view are of, and what their cells show under the subject.
struct Layout {
    const char* kind;  // the caption's first word
    Shown whose;
    std::array<Shown, 2> beside;
};
// In the order of WeekView.
const std::array<Layout, 3> Layouts{{
    {"Группа", Group, {Teacher, Room}},
    {"Преподаватель", Teacher, {Group, Room}},
    {"Аудитория", Room, {Group, Teacher}},
}};

std::string twoDigits(unsigned value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

// "14.12"
std::string dayAndMonth(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return twoDigits(static_cast<unsigned>(date.day())) + "." + twoDigits(static_cast<unsigned>(date.month()));
}

// "14.12.2026"
std::string fullDate(std::chrono::sys_days day) {
    return dayAndMonth(day) + "." + std::to_string(static_cast<int>(std::chrono::year_month_day(day).year()));
}

// "с 14.12.2026 по 19.12.2026"
std::string weekSpan(std::chrono::sys_days monday) {
    return "с " + fullDate(monday) + " по " + fullDate(monday + std::chrono::days(Days - 1));
}

// The office writes the subgroups with Russian letters; the week keeps Latin ones.
std::string subgroupMark(std::string_view subgroup) {
    if (subgroup.empty()) return "";
    const std::string letter = subgroup == "A" ? "А" : subgroup == "B" ? "Б" : std::string(subgroup);
    return "подгр. " + letter + ": ";
}

std::string nameIn(const WeekNames& names, const Shown& shown, const records::Weeklesson& lesson) {
    return shown.prefix + nameOf(names.*shown.names, lesson.*shown.id);
}

std::string lessonText(const records::Weeklesson& lesson, const WeekNames& names, const Layout& layout) {
    return subgroupMark(lesson.Subgroup) + nameOf(names.subjects, lesson.IDSubject) + "\n" +
           nameIn(names, layout.beside[0], lesson) + ", " + nameIn(names, layout.beside[1], lesson);
}

std::string bellTimes(const std::vector<records::Lesson>& bells, std::size_t slot) {
    if (slot >= bells.size()) return "";
    const records::Lesson& bell = bells[slot];
    if (bell.Timestart.empty() || bell.Timeend.empty()) return bell.Timestart + bell.Timeend;
    return bell.Timestart + "–" + bell.Timeend;
}

// The title lines, and paper as a clerk prints it: the lines down to `lastRepeated` on every page.
void layHeading(Sheet& sheet, const records::Savedweek& week, std::string caption, SheetRow lastRepeated) {
    sheet.setText(TitleRow, 0, week.Title, CellStyle::Heading);
    sheet.setText(CaptionRow, 0, std::move(caption), CellStyle::Heading);
    sheet.print = {.landscape = true, .paper = A4, .fitToWidth = true, .repeatFirst = TitleRow, .repeatLast = lastRepeated};
}

void layTable(Sheet& sheet, const std::vector<const records::Weeklesson*>& lessons, std::size_t pairs,
              std::optional<std::chrono::sys_days> monday, const WeekNames& names, const std::vector<records::Lesson>& bells,
              const Layout& layout) {
    sheet.columnWidths = {{PairColumn, PairWidth}, {TimeColumn, TimeWidth}};
    sheet.setText(HeaderRow, PairColumn, "Пара", CellStyle::Header);
    sheet.setText(HeaderRow, TimeColumn, "Время", CellStyle::Header);
    for (std::size_t d = 0; d < Days; ++d) {
        const auto column = static_cast<SheetColumn>(FirstDayColumn + d);
        sheet.columnWidths[column] = DayWidth;
        std::string label = DayNames[d];
        if (monday) label += ", " + dayAndMonth(*monday + std::chrono::days(d));
        sheet.setText(HeaderRow, column, std::move(label), CellStyle::Header);
    }
    std::vector<std::array<std::string, Days>> cells(pairs);
    for (const records::Weeklesson* lesson : lessons) {
        std::string& cell = cells[lesson->Slot][lesson->Day - rules::FirstDay];
        if (!cell.empty()) cell += '\n';
        cell += lessonText(*lesson, names, layout);
    }
    for (std::size_t slot = 0; slot < pairs; ++slot) {
        const auto row = static_cast<SheetRow>(FirstPairRow + slot);
        sheet.setText(row, PairColumn, std::to_string(slot + 1), CellStyle::Framed);
        sheet.setText(row, TimeColumn, bellTimes(bells, slot), CellStyle::Framed);
        for (std::size_t d = 0; d < Days; ++d)
            sheet.setText(row, static_cast<SheetColumn>(FirstDayColumn + d), std::move(cells[slot][d]), CellStyle::Framed);
    }
}

}  // namespace

workbook::Workbook weekWorkbook(const records::Savedweek& week, const std::vector<records::Weeklesson>& lessons,
                                const WeekNames& names, const std::vector<records::Lesson>& bells, WeekView view) {
    const Layout& layout = Layouts[static_cast<std::size_t>(view)];
    const auto monday = dateOf(week.Monday);
    const std::string span = monday ? weekSpan(*monday) : "";

    std::map<std::uint64_t, std::vector<const records::Weeklesson*>> byWhose;
    std::size_t pairs = 0;
    for (const records::Weeklesson& lesson : lessons) {
        if (lesson.Day < rules::FirstDay || lesson.Day > rules::LastDay || lesson.Slot >= schedule::SlotsPerDay) continue;
        byWhose[lesson.*layout.whose.id].push_back(&lesson);
        pairs = std::max(pairs, static_cast<std::size_t>(lesson.Slot) + 1);
    }

    workbook::Workbook book;
    if (byWhose.empty()) {
        Sheet& sheet = book.addSheetLike("Нет занятий");
        layHeading(sheet, week, span.empty() ? "В неделе нет занятий" : "В неделе " + span + " нет занятий", CaptionRow);
        return book;
    }
    struct Entry {
        std::string name;
        const std::vector<const records::Weeklesson*>* lessons;
    };
    std::vector<Entry> order;
    for (const auto& [id, of] : byWhose) order.push_back({nameOf(names.*layout.whose.names, id), &of});
    // byWhose goes by id: names that are the same keep that order.
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : order) {
        Sheet& sheet = book.addSheetLike(entry.name);
        layHeading(sheet, week, std::string(layout.kind) + " " + entry.name + (span.empty() ? "" : " — неделя " + span),
                   HeaderRow);
        layTable(sheet, *entry.lessons, pairs, monday, names, bells, layout);
        sheet.fitRowHeights();
    }
    return book;
}

}  // namespace timetable
