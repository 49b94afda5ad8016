// Semesters: the "weeks/" form that lists the semesters with a given number of weeks.

#include "api/operations.hpp"
#include "api/own_operations.hpp"
#include "records/models.hpp"

namespace api {
namespace {

constexpr std::string_view WeeksMark = "weeks/";

}  // namespace

// "weeks/" anywhere in the suffix is the weeks form, whatever the method.
bool weeksForm(std::string_view suffix) { return suffix.find(WeeksMark) != std::string_view::npos; }

// Only what directly follows "/api/semester/weeks/" can be the number; "weeks/" further on is
// the form all the same, with no number.
void semestersOfWeeks(Call& call) {
    if (!call.suffix.starts_with(WeeksMark)) return sendError(call.response, "strconv error");
    const ParsedId weeks = parseId(call.suffix.substr(WeeksMark.size()));
    if (!weeks.value || *weeks.value < 0) return sendError(call.response, "strconv error");
    sendWhere<records::Semester>(call.context.DB, call.response, call.request, "weeksquantity",
                                 db::Value(*weeks.value));
}

}  // namespace api
