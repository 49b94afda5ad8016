/*
 * Carries lessons between three shapes: the generator's week of half-rows, form entries by id, and
 * stored rows of one pair each. On the way out, placedOfWeek flattens the week, formOf swaps names
 * for ids and appendLessons writes the JSON. On the way in, readLessons checks shape and ranges,
 * unknownIn checks the ids and parts against the tables, and storedRows spreads each lesson over
 * its pairs. storedRows checks nothing itself, so it relies on lessons that have passed the two
 * steps before it.
 */
#include "timetable/lesson_form.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "jsontext/json_text.hpp"
#include "schedule/rules/week_rules.hpp"

namespace timetable {
namespace {

namespace rules = schedule::rules;

constexpr std::uint64_t LongestLesson = 3;  // pairs, as a load row's Pairslength allows

// A name without a record gives 0, which readLessons refuses as the id of a group, subject or
// teacher and takes as "no room" for a classroom.
std::uint64_t idOf(const std::unordered_map<std::string, std::uint64_t>& ids, const std::string& name) {
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : 0;
}

// A whole number of the lesson's object, or why not: absent (nullopt with no problem) when it may be.
struct Read {
    std::optional<std::uint64_t> value;
    bool wrong = false;
};
// A JSON null counts as absent. Boost.JSON parses an ordinary whole number as int64 and turns to
// uint64 only for values too large for it, so both kinds are accepted. A value such as -1, 2.5 or
// "2" is wrong.
Read numberAt(const boost::json::object& lesson, std::string_view key) {
    const boost::json::value* field = lesson.if_contains(key);
    if (!field || field->is_null()) return {};
    if (field->is_uint64()) return {field->as_uint64(), false};
    if (field->is_int64() && field->as_int64() >= 0) return {static_cast<std::uint64_t>(field->as_int64()), false};
    return {std::nullopt, true};
}

}  // namespace

std::vector<rules::PlacedLesson> placedOfWeek(const schedule::WeekList& week) {
    std::vector<rules::PlacedLesson> lessons;
    // The second bound drops any list past the last day of the week. The index counts from 0, and
    // dayNumber turns it into the day number that the lesson carries.
    for (std::size_t d = 0; d < week.size() && d < static_cast<std::size_t>(rules::DaysAWeek); ++d)
        for (const schedule::Schedule& day : week[d])
            for (std::size_t s = 0; s < day.Table.size() && s < schedule::SlotsPerDay; ++s) {
                const schedule::Row& row = day.Table[s];
                // All three fields must match: one subject with two teachers, or in two rooms,
                // becomes separate "A" and "B" lessons. Two empty halves also match, so a free row
                // takes a single pass and is skipped below.
                const bool whole = row.Subject[0] == row.Subject[1] && row.Teacher[0] == row.Teacher[1] &&
                                   row.Cabinet[0] == row.Cabinet[1];
                for (std::size_t h = 0; h < (whole ? 1u : 2u); ++h) {
                    // An empty subject marks a free half. If only the second half is filled, h = 0
                    // is skipped and h = 1 gives a single "B" lesson.
                    if (row.Subject[h].empty()) continue;
                    lessons.push_back({rules::dayNumber(static_cast<int>(d)), static_cast<int>(s), 1, day.Group,
                                       whole ? "" : (h == 0 ? "A" : "B"), row.Subject[h], {row.Teacher[h]},
                                       row.Cabinet[h]});
                }
            }
    return lessons;
}

std::vector<FormLesson> formOf(const std::vector<rules::PlacedLesson>& lessons, const IdsByName& ids) {
    std::vector<FormLesson> form;
    form.reserve(lessons.size());
    // Entries keep the order of the lessons, one for one. The teacher list is tested for emptiness
    // first, because front() on an empty vector is undefined.
    for (const rules::PlacedLesson& l : lessons)
        form.push_back({static_cast<std::uint64_t>(l.day), static_cast<std::uint64_t>(l.slot),
                        static_cast<std::uint64_t>(l.length), idOf(ids.groups, l.group), l.part,
                        idOf(ids.subjects, l.subject), l.teachers.empty() ? 0 : idOf(ids.teachers, l.teachers.front()),
                        l.room.empty() ? 0 : idOf(ids.rooms, l.room)});
    return form;
}

// The keys are the ones readLessons looks up, so a key renamed here has to be renamed there as
// well.
void appendLessons(std::string& out, const std::vector<FormLesson>& lessons) {
    out += '[';
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const FormLesson& l = lessons[i];
        if (i) out += ',';
        out += "{\"Day\":";
        jsontext::appendUint(out, l.Day);
        out += ",\"Slot\":";
        jsontext::appendUint(out, l.Slot);
        out += ",\"Length\":";
        jsontext::appendUint(out, l.Length);
        out += ",\"IDGroup\":";
        jsontext::appendUint(out, l.IDGroup);
        out += ",\"Subgroup\":";
        jsontext::appendString(out, l.Subgroup);
        out += ",\"IDSubject\":";
        jsontext::appendUint(out, l.IDSubject);
        out += ",\"IDTeacher\":";
        jsontext::appendUint(out, l.IDTeacher);
        out += ",\"IDClassroom\":";
        jsontext::appendUint(out, l.IDClassroom);
        out += '}';
    }
    out += ']';
}

outcome::Result<std::vector<FormLesson>> readLessons(const boost::json::value& value) {
    const boost::json::array* list = value.if_array();
    if (!list) return outcome::fail("\"lessons\": нужен массив занятий");
    std::vector<FormLesson> lessons;
    lessons.reserve(list->size());
    // The first problem ends the reading, so the caller gets either the whole list or a reason,
    // never a part of it. Messages count lessons from 1, while the index counts from 0. An empty
    // array is accepted and gives an empty list.
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = "занятие №" + std::to_string(i + 1);
        const boost::json::object* lesson = (*list)[i].if_object();
        if (!lesson)
            return outcome::fail(at + ": нужен объект {\"Day\", \"Slot\", \"Length\", \"IDGroup\", \"Subgroup\", "
                                      "\"IDSubject\", \"IDTeacher\", \"IDClassroom\"}");
        FormLesson read;
        struct Number {
            const char* key;
            std::uint64_t* into;
            bool needed;
        };
        // The table points into this lesson's own `read`, so it is built anew on each turn of the
        // loop. An optional field that is absent is not written, which leaves the default of
        // FormLesson: Length 1, IDClassroom 0.
        const std::array<Number, 7> numbers{{{"Day", &read.Day, true},
                                             {"Slot", &read.Slot, true},
                                             {"Length", &read.Length, false},
                                             {"IDGroup", &read.IDGroup, true},
                                             {"IDSubject", &read.IDSubject, true},
                                             {"IDTeacher", &read.IDTeacher, true},
                                             {"IDClassroom", &read.IDClassroom, false}}};
        for (const Number& n : numbers) {
            const Read field = numberAt(*lesson, n.key);
            if (field.wrong) return outcome::fail(at + ": \"" + n.key + "\": нужно целое число от 0");
            if (!field.value && n.needed) return outcome::fail(at + ": не указано \"" + n.key + "\"");
            if (field.value) *n.into = *field.value;
        }
        // Any text passes here, because the parts a group has depend on its divisions; unknownIn
        // decides that later.
        if (const boost::json::value* part = lesson->if_contains("Subgroup"); part && !part->is_null()) {
            if (!part->is_string()) return outcome::fail(at + ": \"Subgroup\": нужен текст");
            read.Subgroup = std::string(part->as_string());
        }
        if (read.Day < rules::FirstDay || read.Day > rules::LastDay)
            return outcome::fail(at + ": \"Day\": день от 1 (понедельник) до 6 (суббота)");
        if (read.Slot >= schedule::SlotsPerDay) return outcome::fail(at + ": \"Slot\": пара — от 0 до 10");
        if (read.Length < 1 || read.Length > LongestLesson)
            return outcome::fail(at + ": \"Length\": занятие длится от 1 до 3 пар");
        // Slot and Length are both bounded by now, so their sum cannot wrap around. With 11 slots
        // a day, slot 9 and length 2 end at 11 and pass, while slot 9 and length 3 reach 12 and
        // are refused.
        if (read.Slot + read.Length > schedule::SlotsPerDay)
            return outcome::fail(at + ": \"Slot\" и \"Length\": занятие должно закончиться не позже 11 пары");
        // numberAt lets 0 through, so the ids that must point at a record are tested here.
        // IDClassroom is left out, since 0 is its way of saying that no room is given.
        for (const auto& [key, id] : {std::pair{"IDGroup", read.IDGroup}, std::pair{"IDSubject", read.IDSubject},
                                      std::pair{"IDTeacher", read.IDTeacher}})
            if (id == 0) return outcome::fail(at + ": \"" + key + "\": нужен ID записи, от 1");
        lessons.push_back(std::move(read));
    }
    return lessons;
}

std::optional<std::string> unknownIn(const std::vector<FormLesson>& lessons, const ReferenceTables& tables,
                                     const WeekNames& names, const std::vector<rules::GroupDivisions>& divisions) {
    // These indexes hold pointers into `tables` and are built once for all the lessons, so each
    // check is a hash lookup and not a scan of the table.
    const auto groups = byId(tables.groups);
    const auto subjects = byId(tables.subjects);
    const auto teachers = byId(tables.teachers);
    const auto rooms = byId(tables.rooms);
    std::unordered_map<std::string, const rules::GroupDivisions*> divisionsOf;
    // Divisions are keyed by the group's name in the week, not by its id. If a name comes twice,
    // emplace keeps the first entry.
    for (const rules::GroupDivisions& group : divisions) divisionsOf.emplace(group.group, &group);
    const auto partOf = [&](const std::string& group, const std::string& part) {
        const auto found = divisionsOf.find(group);
        // A group with no declared divisions passes a null pointer, which leaves it the whole
        // group and the two halves.
        return rules::hasPart(found != divisionsOf.end() ? found->second : nullptr, part);
    };
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const FormLesson& l = lessons[i];
        const std::string at = "занятие №" + std::to_string(i + 1) + ": ";
        if (!groups.contains(l.IDGroup)) return at + "нет группы с ID " + std::to_string(l.IDGroup);
        if (!subjects.contains(l.IDSubject)) return at + "нет дисциплины с ID " + std::to_string(l.IDSubject);
        if (!teachers.contains(l.IDTeacher)) return at + "нет преподавателя с ID " + std::to_string(l.IDTeacher);
        if (l.IDClassroom != 0 && !rooms.contains(l.IDClassroom))
            return at + "нет аудитории с ID " + std::to_string(l.IDClassroom);
        // at() throws for an id without a name. The group has just been found in `tables`, so
        // `names` must be built from those same tables. The part is checked last because it needs
        // this name.
        const std::string& group = names.groups.at(l.IDGroup);
        if (!partOf(group, l.Subgroup)) return at + "у группы " + group + " нет части «" + l.Subgroup + "»";
    }
    return std::nullopt;
}

std::vector<records::Weeklesson> storedRows(const std::vector<FormLesson>& lessons) {
    std::vector<records::Weeklesson> rows;
    rows.reserve(lessons.size());
    // A lesson at slot 3 with length 2 gives rows for slots 3 and 4, next to each other and alike
    // in all else. A length of 0 would give no row at all.
    for (const FormLesson& l : lessons)
        for (std::uint64_t pair = 0; pair < l.Length; ++pair)
            rows.push_back(records::Weeklesson{0, 0, l.Day, l.Slot + pair, l.IDGroup, l.Subgroup, l.IDSubject, l.IDTeacher,
                                               l.IDClassroom});
    return rows;
}

}  // namespace timetable
