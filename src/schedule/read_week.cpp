// A week sent back by a client. It may be as large as the route allows (many MiB), so it is read
// into Boost.JSON's compact tree over one arena rather than the readers' tree, which keeps a
// node of its own for every value. The parser refuses text that is not UTF-8, so every string
// taken from it can go into the workbook as it is.

#include <cstdint>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "json_text.hpp"
#include "schedule/readers.hpp"

namespace schedule {
namespace {

namespace bj = boost::json;

constexpr std::size_t DaysInWeek = 7;

// The member that names `field`: exactly, or else letter case aside.
const bj::value* member(const bj::object& object, std::string_view field) {
    if (const auto it = object.find(field); it != object.end()) return &it->value();
    for (const auto& entry : object)
        if (jsontext::equalFold(entry.key(), field)) return &entry.value();
    return nullptr;
}

std::string position(std::size_t day, std::size_t timetable, std::size_t row = 0) {
    std::string text = "day " + std::to_string(day + 1) + ", timetable " + std::to_string(timetable + 1);
    if (row > 0) text += ", row " + std::to_string(row);
    return text;
}

bool readPair(const bj::value* value, std::array<std::string, 2>& pair) {
    if (!value || !value->is_array() || value->as_array().size() != 2) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        const bj::value& text = value->as_array()[i];
        if (!text.is_string()) return false;
        pair[i] = text.as_string();
    }
    return true;
}

// A fraction is not a day number, even where its value would be one.
bool readDay(const bj::value* value, DayType& day) {
    if (!value) return false;
    std::uint64_t number = 7;
    if (value->is_int64() && value->as_int64() >= 0) number = static_cast<std::uint64_t>(value->as_int64());
    if (value->is_uint64()) number = value->as_uint64();
    if (number > 6) return false;
    day = static_cast<DayType>(number);
    return true;
}

bool readRow(const bj::value& value, Row& row, std::string& error, const std::string& where) {
    const bj::object* object = value.if_object();
    const struct {
        std::string_view key;
        std::array<std::string, 2>& pair;
    } fields[] = {{"Subject", row.Subject}, {"Teacher", row.Teacher}, {"Cabinet", row.Cabinet}};
    if (!object) {
        error = where + ": an object with \"Subject\", \"Teacher\" and \"Cabinet\" is expected";
        return false;
    }
    for (const auto& field : fields) {
        if (!readPair(member(*object, field.key), field.pair)) {
            error = where + ": \"" + std::string(field.key) + "\" must be an array of two strings";
            return false;
        }
    }
    return true;
}

bool readSchedule(const bj::value& value, Schedule& schedule, std::string& error, std::size_t day,
                  std::size_t index) {
    const std::string where = position(day, index);
    const bj::object* object = value.if_object();
    if (!object) {
        error = where + ": an object with \"Day\", \"Group\" and \"Table\" is expected";
        return false;
    }
    if (!readDay(member(*object, "Day"), schedule.Day)) {
        error = where + ": \"Day\" must be a number from 0 to 6";
        return false;
    }
    const bj::value* group = member(*object, "Group");
    if (!group || !group->is_string()) {
        error = where + ": \"Group\" must be a string";
        return false;
    }
    schedule.Group = group->as_string();
    const bj::value* table = member(*object, "Table");
    if (!table || !table->is_array() || table->as_array().size() != SlotsPerDay) {
        error = where + ": \"Table\" must be an array of 11 rows";
        return false;
    }
    schedule.Table.resize(SlotsPerDay);
    for (std::size_t r = 0; r < SlotsPerDay; ++r)
        if (!readRow(table->as_array()[r], schedule.Table[r], error, position(day, index, r + 1))) return false;
    return true;
}

bool readDayList(const bj::value& value, DayList& list, std::string& error, std::size_t day) {
    if (value.is_null()) return true;  // a day without groups
    const bj::array* schedules = value.if_array();
    if (!schedules) {
        error = "day " + std::to_string(day + 1) + ": null or an array of group timetables is expected";
        return false;
    }
    list.resize(schedules->size());
    for (std::size_t i = 0; i < schedules->size(); ++i)
        if (!readSchedule((*schedules)[i], list[i], error, day, i)) return false;
    return true;
}

}  // namespace

std::optional<WeekList> weekFromJSON(std::string_view text, std::string& error) noexcept {
    try {
        bj::monotonic_resource arena;
        bj::error_code ec;
        const bj::value document = bj::parse(text, ec, &arena);
        if (ec) {
            error = "body is not JSON";
            return std::nullopt;
        }
        const bj::array* days = document.if_array();
        if (!days || days->size() != DaysInWeek) {
            error = "body is not a week: an array of 7 days is expected";
            return std::nullopt;
        }
        WeekList week(DaysInWeek);
        for (std::size_t d = 0; d < DaysInWeek; ++d)
            if (!readDayList((*days)[d], week[d], error, d)) return std::nullopt;
        return week;
    } catch (const std::exception&) {
        error = "body is too large to read";
        return std::nullopt;
    }
}

}  // namespace schedule
