// The reasons are found afterwards, in the finished week: the placement tries slots in an order
// of its own and keeps no record of its refusals, but what blocked a lesson is still there at the
// end (a full day, a busy teacher, busy rooms), since nothing placed is ever taken back.

#include "timetable/week_report.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <unordered_map>

#include "jsontext/json_text.hpp"
#include "schedule/russian_numbers.hpp"
#include "schedule/seats.hpp"
#include "timetable/lesson_form.hpp"

namespace timetable {
namespace {

namespace rules = schedule::rules;

// The week's seventh entry is day 0, so loops bounded by this constant leave it out.
constexpr std::size_t Days = rules::DaysAWeek;  // Monday to Saturday: the week's first six entries

using WeekFlags = std::array<schedule::SlotFlags, Days>;

// What the finished week uses, gathered once so that each reason can be looked up without walking
// the week again. Teachers and rooms are flagged by day index and slot. `groups` holds pointers
// into the week it was built from, so that week must outlive this object and stay unchanged.
struct Occupancy {
    std::unordered_map<std::string, WeekFlags> teachers;
    std::unordered_map<std::string, WeekFlags> rooms;
    // group -> day -> its rows
    std::map<std::string, std::array<const std::vector<schedule::Row>*, Days>> groups;
    std::map<std::pair<std::string, std::string>, std::uint64_t> placed;  // group, subject
};

// Walks the week once and fills all four maps together. Rows beyond SlotsPerDay are neither
// flagged nor counted.
Occupancy occupancyOf(const schedule::WeekList& week) {
    Occupancy o;
    for (std::size_t d = 0; d < Days && d < week.size(); ++d) {
        for (const schedule::Schedule& day : week[d]) {
            // Set even for an empty table; a day the group has no entry for keeps a null pointer,
            // which reasonFor reads as a day without lessons.
            o.groups[day.Group][d] = &day.Table;
            for (std::size_t s = 0; s < day.Table.size() && s < schedule::SlotsPerDay; ++s) {
                const schedule::Row& row = day.Table[s];
                for (std::size_t h = 0; h < 2; ++h) {
                    if (row.Subject[h].empty()) continue;
                    // Counted per half, the unit the asked figure uses: a lesson of the whole
                    // group fills both halves of its row and adds 2, a lesson of one subgroup adds
                    // 1.
                    ++o.placed[{day.Group, row.Subject[h]}];
                    if (!row.Teacher[h].empty()) o.teachers[row.Teacher[h]][d][s] = true;
                    if (!row.Cabinet[h].empty()) o.rooms[row.Cabinet[h]][d][s] = true;
                }
            }
        }
    }
    return o;
}

// Counts lessons, not the span of the day: empty rows between or before them add nothing.
std::size_t lessonsOfHalf(const std::vector<schedule::Row>& table, std::size_t half) {
    std::size_t n = 0;
    for (const schedule::Row& row : table) n += row.Subject[half].empty() ? 0 : 1;
    return n;
}

// A name the week never mentions has no flags and counts as free.
bool busyAt(const std::unordered_map<std::string, WeekFlags>& flags, const std::string& name, std::size_t d,
            std::size_t s) {
    const auto found = flags.find(name);
    return found != flags.end() && found->second[d][s];
}

// The answer by elimination: given when some open slot had the teachers free and fitting rooms
// free too, so that no busy person or room explains the gap.
const std::string DayRules =
    "правила дня не оставили подходящей пары (без окон, теория раньше практики, подгруппы расходятся "
    "только в конце дня)";

// Returns the first cause that applies, so the order of the checks matters. Causes visible in the
// input alone come first (zero load, unknown teacher, no fitting room), then the scan of the
// week's open slots. The group and subject asked for must be in the input, as at() throws
// otherwise.
std::string reasonFor(const Asked& asked, const GeneratorInput& input, const Occupancy& o) {
    const rules::RuleSet& rules = input.rules;
    if (asked.lessonsPerWeek == 0) return "норма пар в неделю равна нулю";
    if (asked.pairsLeft == 0) return "теория и практика равны нулю";

    const schedule::Group& group = input.groups.at(asked.group);
    const schedule::Subject& subject = group.Subjects.at(asked.subject);
    const auto teacher = input.teachers.find(subject.Teacher);
    if (teacher == input.teachers.end()) return "преподаватель " + subject.Teacher + " неизвестен";
    const std::vector<schedule::Cabinet>& rooms = teacher->second.Cabinets;
    if (rooms.empty()) return "у преподавателя " + subject.Teacher + " нет аудитории";
    bool hasComputerRoom = false;
    for (const schedule::Cabinet& room : rooms) hasComputerRoom = hasComputerRoom || room.IsComputer;
    // Concerns practice only: a computer subject with nothing but theory passes without a computer
    // room.
    if (subject.IsComputer && subject.Lessons.Practice.A + subject.Lessons.Practice.B > 0 && !hasComputerRoom)
        return "у преподавателя " + subject.Teacher + " нет компьютерного класса для практики";
    if (rules.secondTeacher(subject.Teacher, subject.Teacher2)) {
        const auto second = input.teachers.find(subject.Teacher2);
        if (second == input.teachers.end() || second->second.Cabinets.empty())
            return "у второго преподавателя " + subject.Teacher2 + " нет аудитории";
    }
    // Both halves at once, the second with Teacher2: as the placement decides it.
    const std::string* second =
        rules.doubleStaffed(group.Quantity, subject.Teacher, subject.Teacher2) ? &subject.Teacher2 : nullptr;
    // at() throws for an unknown name, so a Teacher2 that makes the lesson double staffed must
    // have gone through the secondTeacher check above.
    const std::vector<schedule::Cabinet>* secondRooms = second ? &input.teachers.at(*second).Cabinets : nullptr;

    // Seats, as the placement asks them (seats.hpp): the theory the whole group, or one half in
    // each room when two teachers take it; the practice one half of a split group.
    const std::uint64_t theorySeats = schedule::studentsMeeting(group.Quantity, second != nullptr);
    const std::uint64_t practiceSeats = schedule::studentsMeeting(group.Quantity, rules.splits(group.Quantity));
    // The smaller need of the two kinds, so a room that fails it can hold neither. With theory for
    // 24 students and practice for a half of 12 this is 12, and a room of 15 seats is still worth
    // considering.
    const std::uint64_t fewestSeats = subject.Lessons.Theory > 0 ? std::min(theorySeats, practiceSeats) : practiceSeats;
    const auto seats = [](const schedule::Cabinet& room, std::uint64_t students) {
        return schedule::seatsEnough(room.Seats, students);
    };
    const auto anySeats = [&](const std::vector<schedule::Cabinet>& list, std::uint64_t students) {
        return std::any_of(list.begin(), list.end(), [&](const schedule::Cabinet& room) { return seats(room, students); });
    };
    if (!anySeats(rooms, fewestSeats))
        return "у преподавателя " + subject.Teacher + " нет аудитории на " + schedule::countOf(fewestSeats, schedule::SeatNoun);
    if (secondRooms && subject.Lessons.Theory > 0 && !anySeats(*secondRooms, theorySeats))
        return "у второго преподавателя " + *second + " нет аудитории на " + schedule::countOf(theorySeats, schedule::SeatNoun);

    // The slots still open to the group: a day where a subgroup has fewer lessons than the limit,
    // a slot the day rules open and where that subgroup has none. There the teachers must be free
    // and have a free room each that seats them, two different rooms when both halves are taught
    // at once.
    const auto days = o.groups.find(asked.group);
    // How far the best slot got: open to the group, then the first teacher free, then the second
    // free as well. Each flag is set only after the one before it, so after the scan the first one
    // still false names the obstacle.
    bool openSlot = false, teacherFree = false, secondFree = false;
    for (std::size_t d = 0; d < Days; ++d) {
        const std::vector<schedule::Row>* table = days != o.groups.end() ? days->second[d] : nullptr;
        for (std::size_t h = 0; h < 2; ++h) {
            // Judged per half: a day that is full for one subgroup may still take a lesson of the
            // other.
            if (table && rules.dayFull(lessonsOfHalf(*table, h))) continue;
            for (std::size_t s = 0; s < schedule::SlotsPerDay; ++s) {
                // A slot past the end of the table has no row and is free.
                const bool taken = table && s < table->size() && !(*table)[s].Subject[h].empty();
                // The rules take a day number, while `d` is an index into the week, hence the
                // conversion.
                if (!rules.open(rules::dayNumber(static_cast<int>(d)), s) || taken) continue;
                openSlot = true;
                if (busyAt(o.teachers, subject.Teacher, d, s)) continue;
                teacherFree = true;
                if (second && busyAt(o.teachers, *second, d, s)) continue;
                // Also set when no second teacher is needed; it is read only together with
                // `second`.
                secondFree = true;
                for (const schedule::Cabinet& room : rooms) {
                    if (busyAt(o.rooms, room.Name, d, s) || !seats(room, fewestSeats)) continue;
                    // One teacher needs one room, so the first free room with enough seats ends
                    // the search.
                    if (!secondRooms) return DayRules;
                    // Tries each other room of the second teacher against this one. If both
                    // teachers have only room 101 free, no pair is found in this slot; if the
                    // second also has 102 free with enough seats, 101 and 102 make one.
                    for (const schedule::Cabinet& other : *secondRooms)
                        if (other.Name != room.Name && !busyAt(o.rooms, other.Name, d, s) && seats(other, fewestSeats))
                            return DayRules;
                }
            }
        }
    }
    // Reached only when no slot had both teachers and rooms available; the messages follow the
    // order of the flags.
    if (!openSlot) return "у группы нет свободных пар: не более " + schedule::countOf(rules.mostADay(), schedule::PairNoun) + " в день";
    if (!teacherFree) return "преподаватель " + subject.Teacher + " занят во всех свободных парах группы";
    if (second && !secondFree) return "второй преподаватель " + *second + " занят во всех свободных парах группы";
    if (second)
        return "аудитории преподавателей " + subject.Teacher + " и " + *second +
               " заняты во всех свободных парах группы (для двух подгрупп нужны две разные)";
    // The teacher was free in some open slot, but in none of those was a room with enough seats
    // free.
    return "аудитории преподавателя " + subject.Teacher + " заняты во всех свободных парах группы";
}

}  // namespace

// Gives one entry per asked row, in the input's order. The reason is worked out only for entries
// that need one, from a single occupancy shared by them all.
std::vector<ReportEntry> weekReport(const GeneratorInput& input, const schedule::WeekList& week) {
    const Occupancy occupancy = occupancyOf(week);
    std::vector<ReportEntry> report;
    report.reserve(input.asked.size());
    for (const Asked& asked : input.asked) {
        const auto placed = occupancy.placed.find({asked.group, asked.subject});
        ReportEntry entry{asked.group, asked.subject, asked.halfLessons,
                          placed != occupancy.placed.end() ? placed->second : 0, {}};
        // An entry that asked for 0 is not short, yet it gets a reason too, so that a zero load is
        // explained rather than shown as fulfilled.
        if (entry.placed < entry.asked || entry.asked == 0) entry.reason = reasonFor(asked, input, occupancy);
        report.push_back(std::move(entry));
    }
    return report;
}

// Adds to the entries already in `report` and then sorts the whole of it, so the order weekReport
// gave is not kept. Without part lessons the report is left untouched.
void reportPartLessons(std::vector<ReportEntry>& report, const GeneratorInput& input, const schedule::RepairResult* repair,
                       const schedule::WeekList& week) {
    if (input.partLessons.empty()) return;
    // The search's lessons hold the week's own too: a half's lesson of a part row ("A", one pair)
    // is told from the same subject's half lessons of the whole group's row by taking those away.
    using Key = std::tuple<std::string, std::string, std::string, int>;  // group, subject, part, length
    // Signed, because the subtraction below can take a key under zero when the week holds more of
    // it than the search's list.
    std::map<Key, std::int64_t> placed;
    if (repair) {
        // For subject X, part "A", length 1: if the search lists 3 lessons and the week itself
        // holds 2 of them, 1 is left for the part row.
        for (const rules::PlacedLesson& l : repair->lessons) ++placed[{l.group, l.subject, l.part, l.length}];
        for (const rules::PlacedLesson& l : placedOfWeek(week)) --placed[{l.group, l.subject, l.part, l.length}];
    }
    std::vector<const schedule::PartLesson*> rows;
    for (const schedule::PartLesson& lesson : input.partLessons) rows.push_back(&lesson);
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return std::tie(a->group, a->subject, a->part) < std::tie(b->group, b->subject, b->part);
    });
    for (const schedule::PartLesson* lesson : rows) {
        const auto found = placed.find({lesson->group, lesson->subject, lesson->part, lesson->length});
        // A key that is absent, as all are when no search ran, or negative counts as nothing
        // placed.
        const std::uint64_t count =
            found == placed.end() || found->second < 0 ? 0 : static_cast<std::uint64_t>(found->second);
        // Capped at what was asked, so the entry never shows more placed than asked.
        ReportEntry entry(lesson->group, lesson->subject, lesson->lessons, std::min(count, lesson->lessons), {});
        entry.part = lesson->part;
        entry.length = lesson->length;
        if (lesson->lessons == 0) entry.reason = "норма пар в неделю равна нулю";
        else if (entry.placed < entry.asked)
            entry.reason = repair ? "поиск не нашёл для них места"
                                  : "занятия части группы и занятия в несколько пар ставит только поиск, а он выключен "
                                    "(\"repair\": false)";
        report.push_back(std::move(entry));
    }
    // Stability matters: within one group and subject the entries already in the report stay ahead
    // of the part lessons, and those keep the order by part from the sort above.
    std::stable_sort(report.begin(), report.end(), [](const ReportEntry& a, const ReportEntry& b) {
        return std::tie(a.group, a.subject) < std::tie(b.group, b.subject);
    });
}

// Appends to `out` without clearing it, so the array can be written inside a larger reply.
void appendReport(std::string& out, const std::vector<ReportEntry>& report) {
    out += '[';
    for (std::size_t i = 0; i < report.size(); ++i) {
        const ReportEntry& e = report[i];
        if (i) out += ',';
        out += "{\"group\":";
        jsontext::appendString(out, e.group);
        out += ",\"subject\":";
        jsontext::appendString(out, e.subject);
        out += ",\"asked\":";
        jsontext::appendUint(out, e.asked);
        out += ",\"placed\":";
        jsontext::appendUint(out, e.placed);
        out += ",\"reason\":";
        jsontext::appendString(out, e.reason);
        // Tests whether a part is set, not whether it is empty: a part lesson of the whole group
        // has part "" and still writes both fields.
        if (e.part) {
            out += ",\"part\":";
            jsontext::appendString(out, *e.part);
            out += ",\"length\":";
            jsontext::appendUint(out, static_cast<std::uint64_t>(e.length));
        }
        if (e.rule) {
            out += ",\"rule\":";
            jsontext::appendUint(out, *e.rule);
        }
        out += '}';
    }
    out += ']';
}

}  // namespace timetable
