// /api/college/: the college's term and day settings. GET answers them (the office's defaults
// when none are stored); PUT, behind the write gate, changes the fields the body carries and
// answers the whole object as stored. /api/college/semesters/ answers each group's current
// semester, and PUT /api/college/semesters/<group id> {"Semester": n | null} sets or clears the
// one set by hand. Failures carry their status and a Russian text naming the field.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/array.hpp>

#include "api/body_fields.hpp"
#include "api/college_replies.hpp"
#include "api/college_routes.hpp"
#include "api/endpoints.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/route_set.hpp"
#include "records/college_forms.hpp"
#include "records/json_write.hpp"
#include "records/models.hpp"
#include "records/storage.hpp"
#include "timetable/college_setup.hpp"
#include "timetable/college_store.hpp"
#include "timetable/week_dates.hpp"

namespace api {
namespace {

using records::json::appendBool;
using records::json::appendString;
using records::json::appendUint;

// Quoted in the 400 reply to a body that is not an object. It lists the keys that collegeJson
// writes and readCollege reads, so a new field goes into all three.
constexpr std::string_view CollegeShape =
    "{\"Termstart\", \"Termend\", \"Half\", \"Weekdays\", \"Slotsperday\", \"Openslots\", \"Splitabove\", "
    "\"Doublestaffing\", \"Windowsweight\", \"Balanceweight\", \"Crowdingweight\"}";
// A semester of a college's course: ten at most, with room to spare.
constexpr std::uint64_t MostSemesters = 12;
// A weight as the soft scores take it; a group's size, above which it splits, as a group holds it.
constexpr std::uint64_t MostWeight = 100;
constexpr std::uint64_t MostSplitAbove = 1000;

std::string collegeJson(const records::College& college) {
    std::string out = "{\"Termstart\":";
    appendString(out, college.Termstart);
    out += ",\"Termend\":";
    appendString(out, college.Termend);
    out += ",\"Half\":";
    appendString(out, college.Half);
    out += ",\"Weekdays\":";
    appendUint(out, college.Weekdays);
    out += ",\"Slotsperday\":";
    appendUint(out, college.Slotsperday);
    out += ",\"Openslots\":[";
    // A stored text that openSlotsOf cannot read is answered as the default DaysSlots, so the
    // reply keeps its form. Days go out as nested lists: slots 0 and 1 on the first day and 2 on
    // the second begin [[0,1],[2].
    const records::DaysSlots days = records::openSlotsOf(college.Openslots).value_or(records::DaysSlots{});
    for (std::size_t d = 0; d < days.size(); ++d) {
        if (d) out += ',';
        out += '[';
        for (std::size_t i = 0; i < days[d].size(); ++i) {
            if (i) out += ',';
            appendUint(out, days[d][i]);
        }
        out += ']';
    }
    out += "],\"Splitabove\":";
    appendUint(out, college.Splitabove);
    out += ",\"Doublestaffing\":";
    appendBool(out, college.Doublestaffing);
    out += ",\"Windowsweight\":";
    appendUint(out, college.Windowsweight);
    out += ",\"Balanceweight\":";
    appendUint(out, college.Balanceweight);
    out += ",\"Crowdingweight\":";
    appendUint(out, college.Crowdingweight);
    return out + "}\n";
}

// A date field: YYYY-MM-DD, a Monday when `monday`, or "" for none.
outcome::Done readDate(const boost::json::object& fields, std::string_view key, bool monday, std::string& into) {
    auto read = body::text(fields, key);
    if (!read) return outcome::fail(read.reason());
    // No value leaves `into` as it was, whereas "" passes this test, skips the date checks and is
    // written below, which clears the date.
    if (!*read) return {};
    if (!(*read)->empty()) {
        const auto date = timetable::dateOf(**read);
        if (!date) return outcome::fail(body::fieldFailure(key, "дата в виде ГГГГ-ММ-ДД или \"\""));
        // With `monday` set, 2025-09-01 passes and 2025-09-02, a Tuesday, is refused.
        if (monday && std::chrono::weekday(*date) != std::chrono::Monday)
            return outcome::fail(body::fieldFailure(key, "первый день семестра — понедельник"));
    }
    into = std::move(**read);
    return {};
}

outcome::Done readNumber(const boost::json::object& fields, std::string_view key, std::uint64_t least,
                         std::uint64_t most, std::uint64_t& into) {
    const auto read = body::number(fields, key, least, most);
    if (!read) return outcome::fail(read.reason());
    // `into` is written only when the key has a value, so a setting the body leaves out keeps what
    // the caller put there.
    if (*read) into = **read;
    return {};
}

// "Openslots": six lists, Monday … Saturday, of slots 0 … 10; a slot listed twice counts once.
outcome::Done readOpenSlots(const boost::json::object& fields, std::string& into) {
    const boost::json::value* value = fields.if_contains("Openslots");
    if (!value || value->is_null()) return {};
    const std::string wrong =
        body::fieldFailure("Openslots", "шесть списков пар, с понедельника по субботу, пары от 0 до 10");
    // Six lists are required whatever Weekdays says, so a college with Weekdays 5 still sends a
    // list, possibly empty, for Saturday.
    if (!value->is_array() || value->as_array().size() != records::StoredDays) return outcome::fail(wrong);
    records::DaysSlots days;
    for (std::size_t d = 0; d < records::StoredDays; ++d) {
        const boost::json::value& day = value->as_array()[d];
        if (!day.is_array()) return outcome::fail(wrong);
        for (const boost::json::value& slot : day.as_array()) {
            // Both integer forms are tested, since the parser gives small numbers as int64. The
            // sign is checked before the cast, which would turn -1 into a huge number.
            const bool fits = (slot.is_uint64() && slot.as_uint64() < schedule::SlotsPerDay) ||
                              (slot.is_int64() && slot.as_int64() >= 0 &&
                               static_cast<std::uint64_t>(slot.as_int64()) < schedule::SlotsPerDay);
            if (!fits) return outcome::fail(wrong);
            days[d].push_back(slot.is_uint64() ? slot.as_uint64() : static_cast<std::uint64_t>(slot.as_int64()));
        }
        // std::unique drops only equal neighbours, so the sort has to come first: [3,1,3] becomes
        // [1,3,3] and then [1,3].
        std::sort(days[d].begin(), days[d].end());
        days[d].erase(std::unique(days[d].begin(), days[d].end()), days[d].end());
    }
    into = records::openSlotsText(days);
    return {};
}

// The settings `fields` carry written over `college`; the first field that does not fit is the failure.
outcome::Done readCollege(const boost::json::object& fields, records::College& college) {
    const auto half = body::text(fields, "Half");
    if (!half) return outcome::fail(half.reason());
    if (*half && **half != "autumn" && **half != "spring")
        return outcome::fail(body::fieldFailure("Half", "\"autumn\" (осенний семестр) или \"spring\" (весенний)"));
    if (*half) college.Half = **half;
    const auto weekdays = body::number(fields, "Weekdays", 5, 6);
    if (!weekdays) return outcome::fail(weekdays.reason());
    if (*weekdays) college.Weekdays = **weekdays;
    const auto doubleStaffing = body::flag(fields, "Doublestaffing");
    if (!doubleStaffing) return outcome::fail(doubleStaffing.reason());
    if (*doubleStaffing) college.Doublestaffing = **doubleStaffing;
    // The braced list is evaluated in full, from left to right, before the loop starts: fields
    // that fit are written even when another fails, and the loop then returns the first failure in
    // this order. The caller must drop `college` after a failure, as change() does.
    for (auto done : {readDate(fields, "Termstart", true, college.Termstart),
                      readDate(fields, "Termend", false, college.Termend),
                      readNumber(fields, "Slotsperday", 1, schedule::SlotsPerDay, college.Slotsperday),
                      readOpenSlots(fields, college.Openslots),
                      readNumber(fields, "Splitabove", 0, MostSplitAbove, college.Splitabove),
                      readNumber(fields, "Windowsweight", 0, MostWeight, college.Windowsweight),
                      readNumber(fields, "Balanceweight", 0, MostWeight, college.Balanceweight),
                      readNumber(fields, "Crowdingweight", 0, MostWeight, college.Crowdingweight)})
        if (!done) return done;
    // Checked after merging, so a body with only Termend is measured against the stored Termstart.
    // Dates as YYYY-MM-DD compare as text in calendar order: an end of "2025-01-15" is refused for
    // a start of "2025-09-01", while equal dates pass.
    if (!college.Termstart.empty() && !college.Termend.empty() && college.Termend < college.Termstart)
        return outcome::fail(body::fieldFailure("Termend", "конец семестра раньше его начала"));
    return {};
}

void read(RouteCall& call) {
    const auto stored = timetable::readCollege(call.context.DB);
    if (!stored) return collegeUnavailable(call, stored.reason());
    // No stored row is not a failure: a default-constructed College supplies the settings.
    call.response.body = collegeJson(stored->value_or(records::College{}));
}

void change(RouteCall& call) {
    const auto fields = body::objectOf(call.request.body, CollegeShape);
    if (!fields) return sendFailure(call.response, 400, fields.reason());
    const auto stored = timetable::readCollege(call.context.DB);
    if (!stored) return collegeUnavailable(call, stored.reason());
    // The stored settings are the base the body is written over, so {"Weekdays": 6} changes that
    // one field and keeps the rest.
    records::College college = stored->value_or(records::College{});
    // `college` is a local copy, and a failure returns before storeCollege, so a body with one
    // wrong field changes nothing in the database.
    if (const auto done = readCollege(*fields, college); !done) return sendFailure(call.response, 400, done.reason());
    if (const auto done = timetable::storeCollege(call.context.DB, college); !done)
        return collegeUnavailable(call, done.reason());
    // Reads the settings again, so the reply shows what was stored rather than what was sent. If
    // this read fails, the answer is 503 although the change is already stored.
    read(call);
}

// Either number may be null: group 7 in semester 3 with nothing set by hand gives
// {"IDGroup":7,"Semester":3,"Override":null}.
void appendSemester(std::string& out, std::uint64_t group, std::optional<std::uint64_t> semester,
                    std::optional<std::uint64_t> set) {
    out += "{\"IDGroup\":";
    appendUint(out, group);
    out += ",\"Semester\":";
    if (semester) appendUint(out, *semester);
    else out += "null";
    out += ",\"Override\":";
    if (set) appendUint(out, *set);
    else out += "null";
    out += '}';
}

// A row whose Semester is 0 counts as nothing set; if a group had several rows, the first with a
// positive number would win.
std::optional<std::uint64_t> setByHand(const timetable::CollegeSetup& setup, std::uint64_t group) {
    for (const records::Groupsemester& set : setup.overrides)
        if (set.IDGroup == group && set.Semester > 0) return set.Semester;
    return std::nullopt;
}

void semesters(RouteCall& call) {
    const auto setup = timetable::readCollegeSetup(call.context.DB);
    if (!setup) return collegeUnavailable(call, setup.reason());
    auto groups = records::findAll<records::Group>(call.context.DB);
    if (!groups) return collegeUnavailable(call, groups.reason());
    // Sorted here by ID, so the order of the reply does not depend on the order in which findAll
    // returns the rows.
    std::sort(groups->begin(), groups->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    std::string out = "[";
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const records::Group& group = (*groups)[i];
        if (i) out += ',';
        appendSemester(out, group.ID, timetable::currentSemester(group, *setup), setByHand(*setup, group.ID));
    }
    call.response.body = out + "]\n";
}

void setSemester(RouteCall& call) {
    const std::uint64_t id = call.path.id("group");
    const auto fields = body::objectOf(call.request.body, "{\"Semester\": число или null}");
    if (!fields) return sendFailure(call.response, 400, fields.reason());
    // body::number treats null and an absent key alike, and here null clears the semester; without
    // this test a body of {} would clear it as well.
    if (!fields->contains("Semester"))
        return sendFailure(call.response, 400, body::fieldFailure("Semester", "не указано (число или null)"));
    const auto semester = body::number(*fields, "Semester", 1, MostSemesters);
    if (!semester) return sendFailure(call.response, 400, semester.reason());
    // The group is looked up before the write, so an unknown ID is answered 404 and stores
    // nothing. Its record is also needed for currentSemester below.
    const auto group = records::first<records::Group>(call.context.DB, "id", db::Value(id));
    if (!group) return collegeUnavailable(call, group.reason());
    if (!group->found) return replies::notFound(call.response, replies::noneWithId("группы", id));
    // A null in the body arrives here as an empty optional, which is how storeGroupSemester is
    // told to clear.
    if (const auto done = timetable::storeGroupSemester(call.context.DB, id, *semester); !done)
        return collegeUnavailable(call, done.reason());
    // Read after the store, so that the reply gives the semester that now applies, not the one
    // before the change.
    const auto setup = timetable::readCollegeSetup(call.context.DB);
    if (!setup) return collegeUnavailable(call, setup.reason());
    std::string out;
    appendSemester(out, id, timetable::currentSemester(group->record, *setup), setByHand(*setup, id));
    call.response.body = out + "\n";
}

void noSuchPath(RouteCall& call) { replies::notFound(call.response, replies::NoSuchCollegePath); }

}  // namespace

bool CollegeWrites(const http::Request& request) {
    const std::string_view method = request.method;
    return method == "PUT" || method == "POST" || method == "DELETE";
}

// /api/college/ is listed twice, once per method. The two Gated entries are PUTs, which
// CollegeWrites names as writes; a route with another writing method needs that method named there
// too.
const RouteSet CollegeRoutes{"/api/college/",
                             {
                                 {"/api/college/", "GET", read},
                                 {"/api/college/", "PUT", change, Gated},
                                 {"/api/college/semesters/", "GET", semesters},
                                 {"/api/college/semesters/{group:id}", "PUT", setSemester, Gated},
                             },
                             noSuchPath,
                             replies::NotHere,
                             CollegeWrites};

}  // namespace api
