/*
 * Turns a week of generated timetables into compact JSON text. The call for the week opens the
 * outer array and hands each day to the day writer, which writes its groups' schedules in list
 * order. They share one writer object, whose state places the commas between days, schedules and
 * rows.
 */
#include "schedule/formats/day_out.hpp"
#include "schedule/formats/json_form.hpp"

namespace schedule {
namespace json {
namespace {

void writePair(Out& out, std::string_view name, const std::array<std::string, 2>& pair) {
    key(out, name);
    beginArray(out);
    // Both entries are written even when empty, so position 0 stays subgroup A and position 1
    // subgroup B.
    text(out, pair[0]);
    text(out, pair[1]);
    endArray(out);
}

void writeSchedule(Out& out, const Schedule& schedule) {
    beginObject(out);
    key(out, "Day");
    number(out, schedule.Day);
    key(out, "Group");
    text(out, schedule.Group);
    key(out, "Table");
    beginArray(out);
    for (const Row& row : schedule.Table) {
        beginObject(out);
        writePair(out, "Subject", row.Subject);
        writePair(out, "Teacher", row.Teacher);
        writePair(out, "Cabinet", row.Cabinet);
        endObject(out);
    }
    endArray(out);
    endObject(out);
}

}  // namespace

void writeDay(Out& out, const DayList& day) {
    // The day's list is absent rather than empty when there is no group to list.
    if (day.empty()) {
        null(out);
        return;
    }
    beginArray(out);
    for (const Schedule& schedule : day) writeSchedule(out, schedule);
    endArray(out);
}

}  // namespace json

std::string weekJSON(const WeekList& week) noexcept {
    std::string text;
    json::Out writer = json::compactOut(text);
    beginArray(writer);
    for (const DayList& day : week) json::writeDay(writer, day);
    endArray(writer);
    return text;
}

}  // namespace schedule
