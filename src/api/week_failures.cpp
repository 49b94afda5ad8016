/*
 * Turns the failures of the week handlers into replies: the first two functions fill the response
 * themselves, so a caller just returns after them, while the last only builds a text that the
 * caller sends.
 */
#include "api/week_failures.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "api/replies.hpp"
#include "api/reply.hpp"

namespace api {

void unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    replies::unavailable(response, request, reason, replies::NoAnswer);
}

void refused(http::Response& response, const timetable::WeekRefusal& refusal) {
    using Kind = timetable::WeekRefusal::Kind;
    // There is no default, so a new kind needs its own case: without one the response would stay
    // as it was.
    switch (refusal.kind) {
        case Kind::NoWeek:
            return replies::notFound(response, replies::noWeek(refusal.week));
        case Kind::NoLesson:
            return replies::notFound(response, replies::noLessonOfWeek(refusal.week, refusal.lesson));
        case Kind::StaleVersion:
            return replies::conflict(response, replies::staleVersion(refusal.current, refusal.seen));
        case Kind::BadValue:
            return api::sendFailure(response, 400, refusal.text);
        case Kind::Clash:
            return replies::conflict(response, refusal.text);
    }
}

std::string unreadableBody(const jsontext::Failure& failure, std::string_view whole) {
    if (!failure.field) return std::string(whole);
    const auto& target = failure.field->target;
    // The variant's alternative, a pointer to where the value goes, tells the expected type.
    const bool flag = std::holds_alternative<bool*>(target) || std::holds_alternative<std::optional<bool>*>(target);
    // Whatever is neither text nor flag is worded as a number: in editLesson "Subgroup" is a
    // std::string* and asks for text, "Day" an optional std::uint64_t* and asks for an integer.
    const char* takes = std::holds_alternative<std::string*>(target) ? "нужен текст"
                        : flag                                       ? "нужно true или false"
                                                                     : "нужно целое число от 0";
    return "\"" + std::string(failure.field->name) + "\": " + takes;
}

}  // namespace api
