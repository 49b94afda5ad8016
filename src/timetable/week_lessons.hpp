#pragma once
// A week in the form the generation answers (seven days of group tables, records named as the
// week names them) made into lessons that refer to their records by id, for saving.

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "outcome/result.hpp"
#include "records/models.hpp"
#include "timetable/names.hpp"

namespace timetable {

// Each record's id by the name the week gives it (timetable/names.hpp).
struct IdsByName {
    std::unordered_map<std::string, std::uint64_t> groups, subjects, teachers, rooms;
};

IdsByName idsByName(const WeekNames& names);

// Days 1 to 6 are the first six entries; the seventh (Sunday) must hold no lesson. A row whose two
// halves are the same lesson is one lesson of the whole group; otherwise each half that holds one
// is a lesson of its subgroup. Fails, naming the day, group and slot, on a name of no record or a
// week of another shape. The lessons' IDWeek is left 0.
outcome::Result<std::vector<records::Weeklesson>> lessonsOfWeek(const boost::json::value& week, const IdsByName& ids);

}  // namespace timetable
