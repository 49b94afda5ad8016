#pragma once
// How a resource is declared and answered. A resource is data: its path prefix, the texts of its
// replies, and an ordered list of rules, each naming the methods and the id forms (what follows
// the prefix) it answers and the operation that answers them. `answer` logs the request (twice for
// a rule that says so), labels the reply as JSON, has a rule that writes pass the write gate and
// lets the first matching rule answer; when no rule matches, the reply has no body. The whole API is declared this way in api_table.cpp.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "http/message.hpp"

namespace api {

// How a failure that the client is told about is also shown to the operator.
enum class Report {
    None,       // only the reply
    Console,    // one line on standard output
    ShowError,  // console line and error log entry
};

struct WriteTexts {
    std::string_view failure;  // ErrorReply when the body does not decode or the write fails
    std::string_view success;  // ResultReply
    Report decodeFailure = Report::None;
};

struct Texts {
    WriteTexts create{};
    WriteTexts update{};
    // ErrorReply to a method the resource does not serve on an id.
    std::string_view notSupported = "This method is not supported";
    // ErrorReply of a lookup that finds no row.
    std::string_view missing{};
    // ResultReply of a removal.
    std::string_view removed{};
};

struct Resource;

// One request on its way through a resource.
struct Call {
    http::Response& response;
    const http::Request& request;
    Context& context;
    const Resource& resource;
    std::string_view suffix;  // the path after the resource's prefix
};

using Operation = void (*)(Call& call);

// The methods a rule answers, as a set.
enum Method : unsigned {
    Get = 1,
    Post = 2,
    Update = 4,  // "UPDATE" or "PATCH"
    Other = 8,   // any other method word
    Delete = 16,  // "DELETE": answered like any other word unless a rule names it
    NotGet = Post | Update | Other | Delete,
    AnyMethod = Get | NotGet,
};

Method methodOf(std::string_view word);

// The id forms a rule answers: a test of the suffix.
using SuffixTest = bool (*)(std::string_view suffix);
bool anySuffix(std::string_view suffix);
bool emptySuffix(std::string_view suffix);
bool idSuffix(std::string_view suffix);  // anything but empty

// How many request lines a request of a rule writes. Some resources have always written a second
// one (their lists, the classroom's writes): their clients' consoles show it, so it is declared
// with the rule rather than dropped.
enum class Logging { Once, Twice };

struct Rule {
    unsigned methods;
    SuffixTest suffix;
    Operation answer;
    // The request passes the write gate before the operation looks at anything (creates, updates,
    // removals): such a request without a valid token is refused from its head, its body unread.
    bool writes = false;
    Logging logging = Logging::Once;
};
// The `logging` of a rule whose request line is written twice.
inline constexpr Logging LoggedTwice = Logging::Twice;

struct Resource {
    std::string_view prefix;
    Texts texts;
    std::vector<Rule> rules;
};

// Answers a request whose path starts with the resource's prefix.
void answer(const Resource& resource, Context& context, http::Response& response, const http::Request& request);

// The resource's head check (http::HeadCheck): the request goes to a rule that writes, and its
// token does not open the write gate.
bool refusedFromHead(const Resource& resource, Context& context, const http::Request& request);

// Before a request that goes through the write gate is logged: a host beyond its limit of failed
// checks whose token opens nothing is answered 429 at once, with no request line (see
// auth/failed_checks.hpp). True when the response is that answer.
bool refusedAsGuessing(Context& context, http::Response& response, const http::Request& request);

// The head check of a route that is not a resource: `writes` tells which of its requests go
// through the write gate, and such a request whose token opens nothing is answered from its head.
bool refusedFromHead(WriteTest writes, Context& context, const http::Request& request);

}  // namespace api
