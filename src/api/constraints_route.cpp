// /api/constraints/: the rules the college lives by. GET lists every rule, each in its kind's own
// fields ({"ID", "Kind", "Hard", "Weight", …}); POST, behind the write gate, adds one and answers
// 201 {"ID"}; DELETE /api/constraints/<id> removes one. A rule of no kind, a field missing, of the
// wrong type or out of its range, an id of no record or a slot outside the week is refused with
// 400 and a Russian text naming the field. The kinds and their ids: timetable/college_kinds.hpp;
// their names and figures' ranges: schedule/rules/college_rules.hpp.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/body_fields.hpp"
#include "api/college_replies.hpp"
#include "api/college_routes.hpp"
#include "api/endpoints.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/route_set.hpp"
#include "records/college_forms.hpp"
#include "records/json_write.hpp"
#include "records/models.hpp"
#include "records/storage.hpp"
#include "records/write_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/college_kinds.hpp"

namespace api {
namespace {

using records::json::appendBool;
using records::json::appendString;
using records::json::appendUint;
using timetable::CollegeKindFields;

constexpr std::string_view RuleShape = "{\"Kind\", \"Hard\", \"Weight\", …поля вида правила}";
// The upper bound of a soft rule's weight; the lower one is 1, so a rule that may be broken cannot
// be stored with no weight at all.
constexpr std::uint64_t MostWeight = 100;

// An id field of the rule, as the kind names it.
struct WhomField {
    // The kind's flag that says whether its rules carry this id. It is a pointer to member, so one
    // loop can ask any kind about any row of the table below.
    bool CollegeKindFields::*named;
    std::string_view key;
    std::uint64_t records::Collegerule::*member;
    records::Exists exists;
    std::string_view missing;  // "нет преподавателя с ID "
    std::string_view whose;    // "преподавателя"
};
// Both readRule and appendRule walk this table, so a field is accepted under the same key it is
// listed under. The row order is also the order in which ids are checked and written: with a bad
// teacher and a bad group, the reply names the teacher.
const WhomField WhomFields[] = {
    {&CollegeKindFields::teacher, "IDTeacher", &records::Collegerule::IDTeacher, records::exists<records::Teacher>,
     "нет преподавателя с ID ", "преподавателя"},
    {&CollegeKindFields::group, "IDGroup", &records::Collegerule::IDGroup, records::exists<records::Group>,
     "нет группы с ID ", "группы"},
    {&CollegeKindFields::room, "IDClassroom", &records::Collegerule::IDClassroom, records::exists<records::Classroom>,
     "нет аудитории с ID ", "аудитории"},
    {&CollegeKindFields::subject, "IDSubject", &records::Collegerule::IDSubject, records::exists<records::Subject>,
     "нет дисциплины с ID ", "дисциплины"},
};

// Appends one rule as a JSON object. The four common fields come first, then only those the rule's
// kind uses, so an unused id or figure does not show up as a misleading 0.
void appendRule(std::string& out, const records::Collegerule& rule) {
    const CollegeKindFields* kind = timetable::collegeKindNamed(rule.Kind);
    out += "{\"ID\":";
    appendUint(out, rule.ID);
    out += ",\"Kind\":";
    appendString(out, rule.Kind);
    out += ",\"Hard\":";
    appendBool(out, rule.Hard);
    out += ",\"Weight\":";
    appendUint(out, rule.Weight);
    // A stored Kind that the kinds' table does not know still gets its common fields, so its ID
    // stays visible and the rule can be deleted.
    if (kind) {
        for (const WhomField& whom : WhomFields) {
            if (!(kind->*whom.named)) continue;
            out += ",\"" + std::string(whom.key) + "\":";
            appendUint(out, rule.*whom.member);
        }
        if (const auto figure = kind->figure()) {
            out += ",\"" + std::string(figure->field) + "\":";
            appendUint(out, rule.Figure);
        }
        if (kind->slots()) {
            out += ",\"Slots\":[";
            // Stored text that does not parse is listed as an empty array, so one bad row does not
            // cost the reader the whole list.
            const auto slots = records::slotsOf(rule.Slots).value_or(std::vector<records::DayAndSlot>{});
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (i) out += ',';
                out += "{\"Day\":";
                appendUint(out, slots[i].day);
                out += ",\"Slot\":";
                appendUint(out, slots[i].slot);
                out += '}';
            }
            out += ']';
        }
    }
    out += '}';
}

// "Slots": [{"Day": 1 … 6, "Slot": 0 … 10}, …], at least one; a slot listed twice counts once.
outcome::Result<std::string> slotsOf(const boost::json::object& fields) {
    const boost::json::value* value = fields.if_contains("Slots");
    // An explicit null is answered like an absent key; the next check then tells apart a wrong
    // type and an empty list.
    if (!value || value->is_null()) return outcome::fail(body::fieldFailure("Slots", "не указано"));
    if (!value->is_array() || value->as_array().empty())
        return outcome::fail(body::fieldFailure("Slots", "непустой список пар {\"Day\", \"Slot\"}"));
    std::vector<records::DayAndSlot> slots;
    const auto& items = value->as_array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Builds the refusal for the current item. It captures i by reference and counts from 1,
        // so a fault in items[0] is reported as element 1.
        const auto outside = [&] {
            return outcome::fail(body::fieldFailure("Slots", "элемент " + std::to_string(i + 1) +
                                                                 ": день \"Day\" от 1 до 6 и пара \"Slot\" от 0 до 10"));
        };
        if (!items[i].is_object()) return outside();
        const auto day = body::number(items[i].as_object(), "Day", schedule::rules::FirstDay, schedule::rules::LastDay);
        const auto slot = body::number(items[i].as_object(), "Slot", 0, schedule::SlotsPerDay - 1);
        // Each value has two layers: the outer result fails on a wrong type or range, the inner
        // optional is empty when the key is absent. Both tests look at presence and not at the
        // number, so Slot 0, the first of the day, passes.
        if (!day || !slot || !*day || !*slot) return outside();
        slots.push_back({**day, **slot});
    }
    // std::unique drops only neighbouring equals, so the sort must come first. Pairs (2,3), (1,0),
    // (2,3) become (1,0), (2,3), (2,3) and then (1,0), (2,3). The stored text therefore does not
    // depend on the order the client sent.
    std::sort(slots.begin(), slots.end(),
              [](const auto& a, const auto& b) { return a.day != b.day ? a.day < b.day : a.slot < b.slot; });
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return records::slotsText(slots);
}

// The rule the body describes; else `refusal`, the text that names the field (400), or `failure`,
// the database's reason when it did not answer (503).
struct ReadRule {
    // Set only when every check has passed; otherwise it is empty and exactly one of the two texts
    // below says why.
    std::optional<records::Collegerule> rule;
    std::string refusal;
    std::string failure;
};

// Checks the fields in a fixed order and stops at the first fault, so a reply names one field. The
// kind is settled first because it decides which of the later fields are read. The database is
// only read here; add does the insert.
ReadRule readRule(db::Pool& pool, const boost::json::object& fields) {
    const auto refused = [](std::string text) { return ReadRule{std::nullopt, std::move(text), {}}; };
    const auto kindName = body::required(body::text(fields, "Kind"), "Kind");
    if (!kindName) return refused(kindName.reason());
    const CollegeKindFields* kind = timetable::collegeKindNamed(*kindName);
    if (!kind) return refused("неизвестный вид правила \"" + *kindName + "\"");
    records::Collegerule rule;
    rule.Kind = *kindName;
    const auto hard = body::flag(fields, "Hard");
    if (!hard) return refused(hard.reason());
    // A rule that does not say is hard. Weight is then not read at all, so one sent along with a
    // hard rule is neither checked nor stored.
    rule.Hard = hard->value_or(true);
    if (!rule.Hard) {
        const auto weight = body::required(body::number(fields, "Weight", 1, MostWeight), "Weight");
        if (!weight) return refused(weight.reason() + " (вес правила, которое можно нарушить)");
        rule.Weight = *weight;
    }
    for (const WhomField& whom : WhomFields) {
        if (!(kind->*whom.named)) continue;
        // Looked up before the number is read, because at() throws on a missing key, and because
        // the double dereference of id below needs a value to be there.
        if (!fields.contains(whom.key) || fields.at(whom.key).is_null())
            return refused(body::fieldFailure(whom.key, "не указано"));
        // Only a kind that may apply to everyone accepts 0; for the others the range starts at 1,
        // so 0 fails here as out of range.
        const auto id = body::number(fields, whom.key, kind->everyOne ? 0 : 1, UINT64_MAX);
        if (!id) {
            const std::string whose(whom.whose);
            return refused(body::fieldFailure(whom.key, kind->everyOne ? "ID " + whose + " или 0 — для всех"
                                                                       : "ID " + whose + ", целое число от 1"));
        }
        rule.*whom.member = **id;
        // 0 stands for everyone and names no record, so looking it up would wrongly refuse the
        // rule.
        if (**id == 0) continue;
        const auto found = whom.exists(pool, **id);
        // A lookup that did not answer is kept apart from one that found nothing: the first says
        // nothing about the client's id and must not become a 400.
        if (!found) return {std::nullopt, {}, found.reason()};
        if (!*found) return refused(body::fieldFailure(whom.key, std::string(whom.missing) + std::to_string(**id)));
    }
    // The key and the bounds both come from the kind. For a kind without a figure, a number sent
    // anyway is ignored and Figure keeps its default.
    if (const auto range = kind->figure()) {
        const auto figure = body::required(body::number(fields, range->field, range->least, range->most), range->field);
        if (!figure) return refused(figure.reason());
        rule.Figure = *figure;
    }
    if (kind->slots()) {
        auto slots = slotsOf(fields);
        if (!slots) return refused(slots.reason());
        rule.Slots = std::move(*slots);
    }
    return {std::move(rule), {}, {}};
}

// Sorted by ID, so the list's order does not rest on the order in which the rows arrive.
void list(RouteCall& call) {
    auto rules = records::findAll<records::Collegerule>(call.context.DB);
    if (!rules) return collegeUnavailable(call, rules.reason());
    std::sort(rules->begin(), rules->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    std::string out = "[";
    for (std::size_t i = 0; i < rules->size(); ++i) {
        if (i) out += ',';
        appendRule(out, (*rules)[i]);
    }
    call.response.body = out + "]\n";
}

void add(RouteCall& call) {
    const auto fields = body::objectOf(call.request.body, RuleShape);
    if (!fields) return sendFailure(call.response, 400, fields.reason());
    const ReadRule read = readRule(call.context.DB, *fields);
    // Tested before the rule, which is empty in this case too: the other way round, a database
    // failure would be answered 400 with an empty text.
    if (!read.failure.empty()) return collegeUnavailable(call, read.failure);
    if (!read.rule) return sendFailure(call.response, 400, read.refusal);
    const auto written = records::insert(call.context.DB, *read.rule);
    if (!written) return collegeUnavailable(call, written.reason());
    call.response.status = 201;
    call.response.body = "{\"ID\":" + std::to_string(written->insertId) + "}\n";
}

// The id comes from the {rule:id} part of the route's pattern, so the name given here must match
// the one in the table below.
void remove(RouteCall& call) {
    const std::uint64_t id = call.path.id("rule");
    answerRemoval(call, records::removeById<records::Collegerule>(call.context.DB, id), "правила", id);
}

void noSuchPath(RouteCall& call) { replies::notFound(call.response, replies::NoSuchConstraintsPath); }

}  // namespace

// Gated marks the two routes that change rules; the GET carries no mark and stays open.
const RouteSet ConstraintsRoutes{"/api/constraints/",
                                 {
                                     {"/api/constraints/", "GET", list},
                                     {"/api/constraints/", "POST", add, Gated},
                                     {"/api/constraints/{rule:id}", "DELETE", remove, Gated},
                                 },
                                 noSuchPath,
                                 replies::NotHere,
                                 CollegeWrites};

}  // namespace api
