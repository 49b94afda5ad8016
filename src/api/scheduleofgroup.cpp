// Group timetable entries: the standard resource, plus the "day/" form that lists the timetable
// days (`Schedule` rows) of one weekday.

#include <algorithm>
#include <array>

#include "handlers.hpp"
#include "models.hpp"
#include "query_reply.hpp"
#include "resource.hpp"

namespace api {
namespace {

constexpr std::array<std::string_view, 6> Weekdays{"monday",   "tuesday", "wednesday",
                                                   "thursday", "friday",  "saturday"};

// "day/" anywhere in the suffix makes the rest, with that first "day/" taken out, a day name;
// the method plays no part.
bool dayForm(http::Response& response, const http::Request& request, std::string_view suffix) {
    if (suffix.find("day/") == std::string_view::npos) return false;
    const std::string day = replacePath(suffix, "day/");
    if (std::find(Weekdays.begin(), Weekdays.end(), day) == Weekdays.end())
        sendError(response, "undefined day error");
    else
        GetScheduleByDay(response, request, day);
    return true;
}

const Member entries{
    .prefix = "/api/groupschedule/",
    .create = WriteTexts{"error add new ScheduleOfGroup", "added new ScheduleOfGroup", Report::Console},
    .update = WriteTexts{"error update ScheduleOfGroup", "updated ScheduleOfGroup", Report::ShowError},
    .suffixForm = dayForm,
};

}  // namespace

void ScheduleOfGroupRoute(http::Response& response, const http::Request& request) {
    standardRoute<Scheduleofgroup>(response, request, entries);
}

void GetScheduleOfGroups(http::Response& response, const http::Request& request) {
    listOperation<Scheduleofgroup>(response, request, entries);
}

void GetScheduleOfGroupById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Scheduleofgroup>(response, request, id);
}

void CreateScheduleOfGroup(http::Response& response, const http::Request& request) {
    createOperation<Scheduleofgroup>(response, request, *entries.create);
}

void UpdateScheduleOfGroup(http::Response& response, const http::Request& request) {
    updateOperation<Scheduleofgroup>(response, request, *entries.update);
}

void GetScheduleByDay(http::Response& response, const http::Request& request, const std::string& day) {
    sendWhere<Schedule>(response, request, "weekday", db::Value(day));
}

}  // namespace api
