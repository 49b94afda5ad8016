// The generation endpoint: a week generated from the input files, days 1 to 6 and then the empty
// day 0. Every request builds its own generator from the files as they are now, so edits to them
// take effect at once and concurrent requests share nothing but the random source.

#include "api/endpoints.hpp"
#include "console/request_log.hpp"
#include "schedule/formats/read_groups.hpp"
#include "schedule/formats/read_teachers.hpp"
#include "schedule/formats/week_json.hpp"
#include "schedule/generator.hpp"

namespace api {
namespace {

const std::string GroupsFile = "input/groups.json";
const std::string TeachersFile = "input/teachers.json";

// The week from the files as they are now.
void generateFromFiles(http::Response& response) {
    // A missing or broken file gives no map; the week then has null days (no groups) or empty
    // tables (no teachers), and the request is still answered.
    schedule::Generator generator =
        schedule::NewGenerator(schedule::ReadGroups(GroupsFile), schedule::ReadTeachers(TeachersFile));
    schedule::WeekList week;
    week.reserve(schedule::DaysInWeekList);
    for (std::size_t day = 0; day < schedule::DaysInWeekList; ++day) week.push_back(generator.Generate());

    response.body = schedule::weekJSON(week);
    response.body += '\n';
}

}  // namespace

// No header is set: the server labels the reply from its bytes, as for the feeds. A request that
// finds every place taken is the one exception: 503 with its {"Error"}.
void Generate(http::Response& response, const http::Request& request, Context& context) {
    console::showAPIRequest(request);
    if (request.method != "GET") return;
    {
        const BuildGate::Pass pass = generationPass(response, context);
        if (!pass) return;
        generateFromFiles(response);
    }
    releaseGenerationMemory(response);
}

}  // namespace api
