// Generation from the office's records: reads the semester's load and everything it refers to,
// runs the same placement as the sample-file route, and answers the week with a report of what
// each group and subject asked and got, and the college's rules it breaks. Nothing is written,
// so no token is asked for.

#include <array>
#include <chrono>
#include <optional>

#include "api/api_table.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "console/request_log.hpp"
#include "jsontext/field_reader.hpp"
#include "schedule/formats/week_json.hpp"
#include "schedule/generator.hpp"
#include "schedule/random.hpp"
#include "schedule/repair/search.hpp"
#include "timetable/college.hpp"
#include "timetable/generator_input.hpp"
#include "timetable/group_overload.hpp"
#include "timetable/lesson_form.hpp"
#include "timetable/rule_check_json.hpp"
#include "timetable/week_report.hpp"
#include "timetable/week_rule_check.hpp"

namespace api {

// The week domain this handler answers from.
using timetable::GeneratorInput;
using timetable::GroupOverload;
using timetable::ReportEntry;
using timetable::appendLessons;
using timetable::appendOverloads;
using timetable::appendRepair;
using timetable::appendReport;
using timetable::appendRuleCheck;
using timetable::blameOverloads;
using timetable::checkLessons;
using timetable::explainByRepair;
using timetable::formOf;
using timetable::generatorInput;
using timetable::idsByName;
using timetable::overloadedGroups;
using timetable::placedOfWeek;
using timetable::reportPartLessons;
using timetable::readCollege;
using timetable::readWholeCollege;
using timetable::weekReport;
using timetable::withDailyLimit;

namespace {


struct Order {
    std::optional<std::uint64_t> semester;  // none: the whole college, each group in its current semester
    std::optional<std::uint64_t> seed;
    bool repair = true;
};

// The whole college's week follows each group's current semester from its year of entry and the
// office's term; without a term there is none to follow, and without load in any current semester
// no week to make.
constexpr std::string_view NoTermSet =
    "не задан учебный период колледжа: укажите начало семестра (\"Termstart\") на странице «Правила» "
    "(PUT /api/college/) или назовите семестр: {\"semester\": ID семестра}";
constexpr std::string_view NoCurrentLoad =
    "ни у одной группы нет нагрузки в её текущем семестре: проверьте годы поступления групп и учебный период "
    "(GET /api/college/semesters/) или добавьте нагрузку на карточке группы";

// Long enough for a college of a thousand groups on a slow machine; a week that can be made
// complete is usually done far sooner, and the search stops as soon as it is.
constexpr std::chrono::milliseconds RepairBudget{10000};

std::optional<Order> readOrder(std::string_view body, std::string& problem) {
    Order order;
    std::optional<bool> repair;
    const std::array<jsontext::FieldTarget, 3> fields{
        {{"semester", &order.semester}, {"seed", &order.seed}, {"repair", &repair}}};
    constexpr std::string_view Whole = "тело запроса должно быть объектом {\"semester\": ID семестра (необязательно: "
                                       "без него весь колледж), \"seed\": число (необязательно), \"repair\": true или "
                                       "false (необязательно)}";
    jsontext::Failure failure;
    if (body.empty() || !jsontext::decodeObject(body, fields, failure)) {
        problem = unreadableBody(failure, Whole);
        return std::nullopt;
    }
    if (order.semester == 0u) {
        problem = "не указан семестр: {\"semester\": ID семестра}";
        return std::nullopt;
    }
    order.repair = repair.value_or(true);
    return order;
}

// The generator works on copies: the report reads the load as it was asked, not as it was used up.
schedule::WeekList generateWeek(const GeneratorInput& input, std::uint64_t seed) {
    const schedule::random::ThreadSeed seeded(seed);
    schedule::Generator generator = schedule::NewGenerator(input.groups, input.teachers);
    generator.Rules = input.rules;
    schedule::WeekList week;
    week.reserve(schedule::DaysInWeekList);
    for (std::size_t day = 0; day < schedule::DaysInWeekList; ++day) week.push_back(generator.Generate());
    return week;
}

// The records of the order's week: its semester's, or the whole college's; none, with the reply
// sent, when they cannot be read or make no week.
std::optional<timetable::College> collegeOf(http::Response& response, const http::Request& request,
                                            api::Context& context, const Order& order) {
    auto college = order.semester ? readCollege(context.DB, *order.semester) : readWholeCollege(context.DB);
    if (!college) {
        replies::unavailable(response, request, college.reason(), replies::NoAnswer);
        return std::nullopt;
    }
    if (!*college) {
        api::sendFailure(response, 400, order.semester ? replies::noneWithId("семестра", *order.semester)
                                                       : std::string(NoTermSet));
        return std::nullopt;
    }
    // A week of empty days would look like a generation that failed for no reason: the clerk is
    // told what is missing and where it is entered.
    if ((*college)->load.empty()) {
        api::sendFailure(response, 400,
                         order.semester ? "в семестре " + std::to_string(*order.semester) +
                                              " нет нагрузки: добавьте её на карточке группы"
                                        : std::string(NoCurrentLoad));
        return std::nullopt;
    }
    return std::move(**college);
}

// The order's week, with its report, as the reply.
void answerOrder(http::Response& response, const http::Request& request, api::Context& context, const Order& order) {
    const std::optional<timetable::College> college = collegeOf(response, request, context, order);
    if (!college) return;
    const auto input = generatorInput(*college);
    if (!input) return api::sendFailure(response, 400, input.reason());

    const std::uint64_t seed = order.seed.value_or(schedule::random::freshSeed());
    schedule::WeekList week = generateWeek(*input, seed);
    std::optional<schedule::RepairResult> repaired;
    if (order.repair) {
        schedule::RepairOptions options;
        options.seed = seed;
        options.budget = RepairBudget;
        options.rules = input->rules;
        options.collegeRules = input->collegeRules;
        options.divisions = input->divisions;
        options.partLessons = input->partLessons;
        repaired = schedule::repairWeek(input->groups, input->teachers, {}, week, options);
    }
    std::vector<ReportEntry> report = weekReport(*input, week);
    reportPartLessons(report, *input, repaired ? &*repaired : nullptr, week);
    if (repaired) explainByRepair(report, *repaired, input->collegeRules);
    const std::vector<GroupOverload> overloads = overloadedGroups(*input);
    blameOverloads(report, overloads);

    // The week's text is most of the reply (megabytes for a large college): it is written once and
    // the rest goes around it in the same buffer, rather than copied into a second one.
    std::string tail = ",\"overloaded\":";
    appendOverloads(tail, overloads);
    tail += ",\"report\":";
    appendReport(tail, report);
    if (repaired) {
        tail += ",\"repair\":";
        appendRepair(tail, *repaired, input->collegeRules);
    }
    // The search's lessons hold what the week's rows cannot (parts, several pairs); with no search,
    // or one that placed nothing, the week's rows are every lesson there is.
    const bool searched = repaired && !repaired->lessons.empty();
    const std::vector<schedule::rules::PlacedLesson> ofWeek = searched ? std::vector<schedule::rules::PlacedLesson>{}
                                                                       : placedOfWeek(week);
    const std::vector<schedule::rules::PlacedLesson>& lessons = searched ? repaired->lessons : ofWeek;
    tail += ",\"lessons\":";
    appendLessons(tail, formOf(lessons, idsByName(input->names)));
    // The week held to the college's rules by the one evaluator, as a saved week's check holds it:
    // what the search could not keep (a teacher's minimum a day, windows) is told, never hidden.
    tail += ",\"check\":";
    appendRuleCheck(tail, checkLessons(withDailyLimit(input->collegeRules, input->rules.mostADay()), input->divisions,
                                       lessons));
    tail += ",\"seed\":";
    jsontext::appendUint(tail, seed);
    tail += "}\n";
    constexpr std::string_view head = "{\"week\":";
    std::string out = schedule::weekJSON(week);
    out.reserve(head.size() + out.size() + tail.size());
    out.insert(0, head);
    out += tail;
    api::setJSONType(response);
    response.body = std::move(out);
}

}  // namespace

void GenerateFromRecords(http::Response& response, const http::Request& request, api::Context& context) {
    console::showAPIRequest(request);
    if (request.method != "POST") return replies::wrongMethod(response, request, "POST", replies::PostNeeded);
    std::string problem;
    const std::optional<Order> order = readOrder(request.body, problem);
    if (!order) return api::sendFailure(response, 400, problem);
    {
        const api::BuildGate::Pass pass = api::generationPass(response, context);
        if (!pass) return;
        answerOrder(response, request, context, *order);
    }
    api::releaseGenerationMemory(response);
}

}  // namespace api
