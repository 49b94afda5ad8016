#pragma once
// How the week names the office's records. The generator keys groups, subjects, teachers and
// rooms by name, so two records that would show the same name must not: the one with the lower
// id keeps it, the others get " №<id>" after it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/models.hpp"

namespace timetable {

// "Фамилия И.О.": the surname, then the first letters of the name and the patronymic, each with a
// full stop (the name alone when there is no surname).
std::string teacherName(const records::Teacher& teacher);
// The short name, or the full one when the short one is empty.
std::string subjectName(const records::Subject& subject);

using NameOfId = std::unordered_map<std::uint64_t, std::string>;

// `shown(record)` is the name a record would show; the answer gives every record a name of its own.
template <class R, class Shown>
NameOfId uniqueNames(const std::vector<R>& records, Shown shown) {
    std::vector<const R*> byId;
    byId.reserve(records.size());
    for (const R& record : records) byId.push_back(&record);
    std::sort(byId.begin(), byId.end(), [](const R* a, const R* b) { return a->ID < b->ID; });
    NameOfId names;
    std::unordered_map<std::string, std::uint64_t> taken;
    for (const R* record : byId) {
        std::string name = shown(*record);
        if (!taken.emplace(name, record->ID).second) name += " №" + std::to_string(record->ID);
        names.emplace(record->ID, std::move(name));
    }
    return names;
}

// How a week names each group, subject, teacher and room, by id: the one rule the generation,
// the saving of a week and the messages of an edit share, so that a name read back finds its record.
struct WeekNames {
    NameOfId groups, subjects, teachers, rooms;
};
WeekNames weekNames(const std::vector<records::Group>& groups, const std::vector<records::Subject>& subjects,
                    const std::vector<records::Teacher>& teachers, const std::vector<records::Classroom>& classrooms);

// The record's name, or "№<id>" for an id of no record.
std::string nameOf(const NameOfId& names, std::uint64_t id);

}  // namespace timetable
