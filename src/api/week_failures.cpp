#include "api/week_failures.hpp"

#include <optional>
#include <string_view>
#include <variant>

#include "api/replies.hpp"

namespace api {

void unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    replies::unavailable(response, request, reason, replies::NoAnswer);
}

std::string unreadableBody(const jsontext::Failure& failure, std::string_view whole) {
    if (!failure.field) return std::string(whole);
    const auto& target = failure.field->target;
    const bool flag = std::holds_alternative<bool*>(target) || std::holds_alternative<std::optional<bool>*>(target);
    const char* takes = std::holds_alternative<std::string*>(target) ? "нужен текст"
                        : flag                                       ? "нужно true или false"
                                                                     : "нужно целое число от 0";
    return "\"" + std::string(failure.field->name) + "\": " + takes;
}

}  // namespace api
