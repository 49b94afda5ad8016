#include "api/week_failures.hpp"

#include <optional>
#include <string_view>
#include <variant>

#include "api/reply.hpp"
#include "console/request_log.hpp"

namespace api {
namespace {

constexpr std::string_view Unavailable = "база данных не ответила; попробуйте позже";

}  // namespace

void unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    console::showError(request, reason);
    api::sendFailure(response, 503, Unavailable);
}

void wrongMethod(http::Response& response, const http::Request& request, const char* allowed) {
    response.headers.set("Allow", allowed);
    api::sendFailure(response, 405, "метод " + request.method + " здесь не поддерживается: только " + allowed);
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
