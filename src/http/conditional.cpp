/*
 * Decides from the request's conditional headers and a modification time whether to go on, answer
 * 304 or answer 412. The functions share one comparison rule: the time is floored to whole seconds
 * before it meets a parsed date.
 */
#include "http/conditional.hpp"

#include "http/http_date.hpp"

namespace http {

namespace {

using Clock = std::chrono::system_clock;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A file changed at 12:00:00.7 is announced as 12:00:00; unfloored, it would look newer than the
// client's own copy.
Clock::time_point wholeSeconds(Clock::time_point t) { return std::chrono::floor<std::chrono::seconds>(t); }

bool isGetOrHead(std::string_view method) { return method == "GET" || method == "HEAD"; }

}  // namespace

Precondition evaluatePreconditions(std::string_view method, const Headers& headers, Clock::time_point modified) {
    const auto mtime = wholeSeconds(modified);

    if (const auto ifMatch = headers.get("If-Match")) {
        if (trim(*ifMatch) != "*") return Precondition::preconditionFailed;
    } else if (const auto since = headers.get("If-Unmodified-Since")) {
        if (const auto date = parseHttpDate(trim(*since)); date && mtime > *date)
            return Precondition::preconditionFailed;
    }

    if (const auto ifNoneMatch = headers.get("If-None-Match")) {
        // An If-None-Match with anything but "*" passes, and its presence still keeps
        // If-Modified-Since from being looked at.
        if (trim(*ifNoneMatch) == "*")
            return isGetOrHead(method) ? Precondition::notModified : Precondition::preconditionFailed;
    } else if (notModifiedSince(method, headers, modified)) {
        return Precondition::notModified;
    }
    return Precondition::proceed;
}

bool notModifiedSince(std::string_view method, const Headers& headers, Clock::time_point modified) {
    const auto since = headers.get("If-Modified-Since");
    if (!since || !isGetOrHead(method)) return false;
    const auto date = parseHttpDate(trim(*since));
    return date && wholeSeconds(modified) <= *date;
}

bool rangeStillValid(const Headers& headers, Clock::time_point modified) {
    const auto ifRange = headers.get("If-Range");
    if (!ifRange) return true;
    const auto date = parseHttpDate(trim(*ifRange));
    // Equality, not "at or before": a slice may be joined to the client's earlier part if both
    // come from the same version.
    return date && *date == wholeSeconds(modified);
}

}  // namespace http
