// Group timetable entries: the "day/" form that lists the timetable days (`Schedule` rows) of one
// weekday.

#include <algorithm>
#include <array>
#include <string>

#include "api/operations.hpp"
#include "api/own_operations.hpp"
#include "records/models.hpp"

namespace api {
namespace {

constexpr std::array<std::string_view, 6> Weekdays{"monday",   "tuesday", "wednesday",
                                                   "thursday", "friday",  "saturday"};

constexpr std::string_view DayMark = "day/";

}  // namespace

// "day/" anywhere in the suffix makes it the day form; the method plays no part.
bool dayForm(std::string_view suffix) { return suffix.find(DayMark) != std::string_view::npos; }

// The day is the suffix with its first "day/" taken out, wherever that stands: clients rely on
// the forms this accepts.
void scheduleOfDay(Call& call) {
    std::string day(call.suffix);
    day.erase(day.find(DayMark), DayMark.size());
    if (std::find(Weekdays.begin(), Weekdays.end(), day) == Weekdays.end())
        return sendError(call.response, "undefined day error");
    sendWhere<records::Schedule>(call.context.DB, call.response, call.request, "weekday", db::Value(day));
}

}  // namespace api
