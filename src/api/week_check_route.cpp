// GET /api/weeks/<id>/check: a saved week held to the college's rules as they stand now
// (timetable/saved_week_check.hpp): {"hard": [every hard rule broken, with whom and where],
// "soft": [each weighted rule broken, its weight and how many times]}. A read: no token.

#include <string>

#include "api/replies.hpp"
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "records/json_write.hpp"
#include "timetable/saved_week_check.hpp"

namespace api {
namespace {

using records::json::appendString;
using records::json::appendValue;

void appendField(std::string& out, const char* key, const std::string& value) {
    appendString(out, key);
    out += ':';
    appendString(out, value);
}
void appendField(std::string& out, const char* key, std::uint64_t value) {
    appendString(out, key);
    out += ':';
    appendValue(out, value);
}

std::string checkJson(const timetable::RuleCheck& check) {
    std::string out = "{\"hard\":[";
    for (std::size_t i = 0; i < check.hard.size(); ++i) {
        const timetable::HardBreach& b = check.hard[i];
        out += i ? ",{" : "{";
        appendField(out, "rule", b.rule);
        out += ',';
        appendField(out, "kind", b.kind);
        out += ',';
        appendField(out, "ID", b.id);
        out += ',';
        appendField(out, "who", b.who);
        out += ',';
        appendField(out, "where", b.where);
        out += ',';
        appendField(out, "text", b.text);
        out += '}';
    }
    out += "],\"soft\":[";
    for (std::size_t i = 0; i < check.soft.size(); ++i) {
        const timetable::SoftBreach& b = check.soft[i];
        out += i ? ",{" : "{";
        appendField(out, "rule", b.rule);
        out += ',';
        appendField(out, "kind", b.kind);
        out += ',';
        appendField(out, "ID", b.id);
        out += ',';
        appendField(out, "weight", b.weight);
        out += ',';
        appendField(out, "count", b.count);
        out += '}';
    }
    out += "]}\n";
    return out;
}

}  // namespace

void WeekCheck(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    const auto checked = timetable::checkSavedWeek(context.DB, week);
    if (!checked) return unavailable(response, request, checked.reason());
    if (!*checked) return replies::notFound(response, replies::noWeek(week));
    response.body = checkJson(**checked);
}

}  // namespace api
