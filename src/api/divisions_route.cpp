// /api/divisions/: the groups' divisions beyond their halves (brigades, …). GET lists them, each
// {"ID", "IDGroup", "Name", "Parts": [names]}; POST, behind the write gate, adds one and answers 201
// {"ID"}; DELETE /api/divisions/<id> removes one that no row of the teaching load names a part of
// (409 naming the rows otherwise). A division has 2 to 8 parts, their names unique in the group and
// none of them "", "A" or "B" (the halves); a group has at most 3 divisions.

#include <algorithm>
#include <cstdint>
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

namespace api {
namespace {

using records::json::appendString;
using records::json::appendUint;

constexpr std::string_view DivisionShape = "{\"IDGroup\", \"Name\", \"Parts\"}";
constexpr std::size_t LeastParts = 2, MostParts = 8, MostDivisions = 3;
// The columns' widths, in characters: a division's name, and a part's (as a saved lesson keeps it).
constexpr std::size_t MostNameLength = 64, MostPartLength = 32;
// The division's column keeps its parts' names comma-separated in 255 characters; eight names of
// 32 would not fit, and the database would refuse them (or, not strict, cut the last one short).
constexpr std::size_t MostPartsLength = 255;

std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool hasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void appendDivision(std::string& out, const records::Division& division) {
    out += "{\"ID\":";
    appendUint(out, division.ID);
    out += ",\"IDGroup\":";
    appendUint(out, division.IDGroup);
    out += ",\"Name\":";
    appendString(out, division.Name);
    out += ",\"Parts\":[";
    const std::vector<std::string> parts = records::partsOf(division.Parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ',';
        appendString(out, parts[i]);
    }
    out += "]}";
}

// Why the parts cannot be a new division of a group that has `others`; "" when they can.
std::string partsRefusal(const std::vector<std::string>& parts, const std::vector<records::Division>& others) {
    if (parts.size() < LeastParts || parts.size() > MostParts)
        return body::fieldFailure("Parts", "от 2 до 8 частей, а их " + std::to_string(parts.size()));
    std::vector<std::string> taken{"", "A", "B"};
    for (const records::Division& other : others)
        for (std::string& part : records::partsOf(other.Parts)) taken.push_back(std::move(part));
    for (const std::string& part : parts) {
        if (part.empty() || part == "A" || part == "B")
            return body::fieldFailure("Parts", "часть «" + part + "» — это вся группа или её половина (\"\", \"A\", \"B\")");
        if (characters(part) > MostPartLength || part.find(',') != std::string::npos || hasControl(part))
            return body::fieldFailure("Parts", "название части «" + part + "» — до 32 знаков, без запятых");
        if (std::find(taken.begin(), taken.end(), part) != taken.end())
            return body::fieldFailure("Parts", "часть «" + part + "» у группы уже есть");
        taken.push_back(part);
    }
    if (characters(records::partsText(parts)) > MostPartsLength)
        return body::fieldFailure("Parts", "названия частей вместе, через запятую, — до 255 знаков");
    return {};
}

void list(RouteCall& call) {
    auto divisions = records::findAll<records::Division>(call.context.DB);
    if (!divisions) return collegeUnavailable(call, divisions.reason());
    std::sort(divisions->begin(), divisions->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    std::string out = "[";
    for (std::size_t i = 0; i < divisions->size(); ++i) {
        if (i) out += ',';
        appendDivision(out, (*divisions)[i]);
    }
    call.response.body = out + "]\n";
}

void add(RouteCall& call) {
    const auto fields = body::objectOf(call.request.body, DivisionShape);
    if (!fields) return sendFailure(call.response, 400, fields.reason());
    const auto group = body::required(body::number(*fields, "IDGroup", 1, UINT64_MAX), "IDGroup");
    if (!group) return sendFailure(call.response, 400, group.reason());
    const auto name = body::required(body::text(*fields, "Name"), "Name");
    if (!name) return sendFailure(call.response, 400, name.reason());
    if (name->empty() || characters(*name) > MostNameLength || hasControl(*name))
        return sendFailure(call.response, 400, body::fieldFailure("Name", "название деления, от 1 до 64 знаков"));
    const auto parts = body::required(body::texts(*fields, "Parts"), "Parts");
    if (!parts) return sendFailure(call.response, 400, parts.reason());

    const auto found = records::first<records::Group>(call.context.DB, "id", db::Value(*group));
    if (!found) return collegeUnavailable(call, found.reason());
    if (!found->found)
        return sendFailure(call.response, 400, body::fieldFailure("IDGroup", replies::noneWithId("группы", *group)));
    const auto others = records::findWhere<records::Division>(call.context.DB, "id_group", db::Value(*group));
    if (!others) return collegeUnavailable(call, others.reason());
    if (others->size() >= MostDivisions)
        return sendFailure(call.response, 400, body::fieldFailure("IDGroup", "у группы уже 3 деления, больше нельзя"));
    for (const records::Division& other : *others)
        if (other.Name == *name)
            return sendFailure(call.response, 400, body::fieldFailure("Name", "деление «" + *name + "» у группы уже есть"));
    if (const std::string refusal = partsRefusal(*parts, *others); !refusal.empty())
        return sendFailure(call.response, 400, refusal);

    const auto written =
        records::insert(call.context.DB, records::Division{0, *group, *name, records::partsText(*parts)});
    if (!written) return collegeUnavailable(call, written.reason());
    call.response.status = 201;
    call.response.body = "{\"ID\":" + std::to_string(written->insertId) + "}\n";
}

void remove(RouteCall& call) {
    const std::uint64_t id = call.path.id("division");
    const auto division = records::first<records::Division>(call.context.DB, "id", db::Value(id));
    if (!division) return collegeUnavailable(call, division.reason());
    if (!division->found) return replies::notFound(call.response, replies::noneWithId("деления", id));
    // The load's rows of its parts would name a part the group no longer has.
    const auto load = records::findWhere<records::Subjectofgroup>(call.context.DB, "id_group",
                                                                  db::Value(division->record.IDGroup));
    if (!load) return collegeUnavailable(call, load.reason());
    const std::vector<std::string> parts = records::partsOf(division->record.Parts);
    std::string rows;
    for (const records::Subjectofgroup& row : *load)
        if (row.Part && std::find(parts.begin(), parts.end(), *row.Part) != parts.end())
            rows += (rows.empty() ? "№" : ", №") + std::to_string(row.ID);
    if (!rows.empty())
        return replies::conflict(call.response, "деление «" + division->record.Name +
                                                    "» названо в нагрузке группы (строки " + rows +
                                                    "); сначала измените или удалите эти строки");
    answerRemoval(call, records::removeById<records::Division>(call.context.DB, id), "деления", id);
}

void noSuchPath(RouteCall& call) { replies::notFound(call.response, replies::NoSuchDivisionsPath); }

}  // namespace

const RouteSet DivisionsRoutes{"/api/divisions/",
                               {
                                   {"/api/divisions/", "GET", list},
                                   {"/api/divisions/", "POST", add, Gated},
                                   {"/api/divisions/{division:id}", "DELETE", remove, Gated},
                               },
                               noSuchPath,
                               replies::NotHere,
                               CollegeWrites};

}  // namespace api
