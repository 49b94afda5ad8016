// GET /api/weeks/<id>/check: a saved week held to the college's rules as they stand now
// (timetable/saved_week_check.hpp): {"hard": [every hard rule broken, with whom and where],
// "soft": [each weighted rule broken, its weight and how many times]}. A read: no token.

#include <string>

#include "api/replies.hpp"
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "timetable/rule_check_json.hpp"
#include "timetable/saved_week_check.hpp"

namespace api {

void WeekCheck(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    const auto checked = timetable::checkSavedWeek(context.DB, week);
    if (!checked) return unavailable(response, request, checked.reason());
    if (!*checked) return replies::notFound(response, replies::noWeek(week));
    response.body.clear();
    timetable::appendRuleCheck(response.body, **checked);
    response.body += '\n';
}

}  // namespace api
