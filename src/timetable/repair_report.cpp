// What the repair search did, in the generation's reply.

#include <map>

#include "jsontext/json_text.hpp"
#include "timetable/week_report.hpp"

namespace timetable {
namespace {

void appendSoft(std::string& out, const schedule::SoftScores& s) {
    out += "{\"teacherWindows\":";
    jsontext::appendUint(out, s.teacherWindows);
    out += ",\"crowdedSubjects\":";
    jsontext::appendUint(out, s.crowdedSubjects);
    out += ",\"dayImbalance\":";
    jsontext::appendUint(out, s.dayImbalance);
    out += '}';
}

const char* subgroupOf(schedule::Audience who) {
    switch (who) {
        case schedule::Audience::SubgroupA: return "A";
        case schedule::Audience::SubgroupB: return "B";
        case schedule::Audience::WholeGroup: break;
    }
    return "";
}

}  // namespace

void explainByRepair(std::vector<ReportEntry>& report, const schedule::RepairResult& repair) {
    std::map<std::pair<std::string, std::string>, const schedule::Unplaced*> why;
    for (const schedule::Unplaced& u : repair.unplaced) why.try_emplace({u.group, u.subject}, &u);
    for (ReportEntry& entry : report) {
        if (entry.placed >= entry.asked) continue;
        const auto found = why.find({entry.group, entry.subject});
        if (found == why.end()) continue;
        entry.reason = found->second->impossible ? "полная неделя невозможна: " + found->second->reason
                                                 : found->second->reason;
    }
}

void appendRepair(std::string& out, const schedule::RepairResult& r) {
    out += "{\"asked\":";
    jsontext::appendUint(out, r.asked);
    out += ",\"placedBefore\":";
    jsontext::appendUint(out, r.placedBefore);
    out += ",\"placed\":";
    jsontext::appendUint(out, r.placed);
    out += ",\"moved\":";
    jsontext::appendUint(out, r.moved);
    out += ",\"soft\":{\"before\":";
    appendSoft(out, r.before);
    out += ",\"after\":";
    appendSoft(out, r.after);
    out += "},\"unplaced\":[";
    for (std::size_t i = 0; i < r.unplaced.size(); ++i) {
        const schedule::Unplaced& u = r.unplaced[i];
        if (i) out += ',';
        out += "{\"group\":";
        jsontext::appendString(out, u.group);
        out += ",\"subject\":";
        jsontext::appendString(out, u.subject);
        out += ",\"subgroup\":";
        jsontext::appendString(out, subgroupOf(u.who));
        out += ",\"kind\":";
        jsontext::appendString(out, u.kind == schedule::LessonKind::Theory ? "theory" : "practice");
        out += ",\"count\":";
        jsontext::appendUint(out, u.count);
        out += ",\"reason\":";
        jsontext::appendString(out, u.reason);
        out += ",\"impossible\":";
        out += u.impossible ? "true" : "false";
        out += '}';
    }
    out += "]}";
}

}  // namespace timetable
