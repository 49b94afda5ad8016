// What the repair search did, in the generation's reply.

#include <map>
#include <optional>
#include <set>
#include <tuple>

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

// The whole group is written as an empty string, the same notation the lesson form uses for its
// part.
const char* subgroupOf(schedule::Audience who) {
    switch (who) {
        case schedule::Audience::SubgroupA: return "A";
        case schedule::Audience::SubgroupB: return "B";
        case schedule::Audience::WholeGroup: break;
    }
    return "";
}

// `u.rule` is a position in the list of rules, not an id, so `rules` must be in the order that
// position was counted in. A position past the end gives no id.
std::optional<std::uint64_t> ruleId(const schedule::Unplaced& u, const std::vector<schedule::rules::CollegeRule>& rules) {
    if (!u.rule || *u.rule >= rules.size()) return std::nullopt;
    return rules[*u.rule].id;
}

}  // namespace

// Copies the search's reasons into the report entries that got fewer lessons than they asked for.
// The unplaced lessons are indexed first, then each short entry looks up its own. The maps hold
// pointers into `repair.unplaced`, which has to stay unchanged meanwhile.
void explainByRepair(std::vector<ReportEntry>& report, const schedule::RepairResult& repair,
                     const std::vector<schedule::rules::CollegeRule>& collegeRules) {
    // A part lesson's entry is found by its part and length; every other entry of the search by
    // its group and subject, the first of them.
    using PartKey = std::tuple<std::string, std::string, std::string, int>;
    // Collected before the unplaced lessons are sorted into the maps, because a lesson may name a
    // part that has no entry of its own in the report. Such a lesson then counts towards its group
    // and subject.
    std::set<PartKey> partEntries;
    for (const ReportEntry& entry : report)
        if (entry.part) partEntries.insert({entry.group, entry.subject, *entry.part, entry.length});
    std::map<std::pair<std::string, std::string>, const schedule::Unplaced*> why;
    std::map<PartKey, const schedule::Unplaced*> whyOfPart;
    for (const schedule::Unplaced& u : repair.unplaced) {
        PartKey key{u.group, u.subject, u.part, u.length};
        // try_emplace keeps the first lesson under a key, so when several are unplaced for one
        // entry, the earliest in the search's list gives the reason.
        if (partEntries.contains(key)) whyOfPart.try_emplace(std::move(key), &u);
        else why.try_emplace({u.group, u.subject}, &u);
    }
    for (ReportEntry& entry : report) {
        // An entry that got all it asked for keeps its reason and rule as they were.
        if (entry.placed >= entry.asked) continue;
        const schedule::Unplaced* u = nullptr;
        // A part's entry looks only among the part lessons. It does not fall back to a reason
        // found for its group and subject as a whole.
        if (entry.part) {
            const auto found = whyOfPart.find({entry.group, entry.subject, *entry.part, entry.length});
            u = found != whyOfPart.end() ? found->second : nullptr;
        } else {
            const auto found = why.find({entry.group, entry.subject});
            u = found != why.end() ? found->second : nullptr;
        }
        // The search left nothing unplaced under this key, so the entry's earlier reason stands.
        if (!u) continue;
        entry.reason = u->impossible ? "полная неделя невозможна: " + u->reason : u->reason;
        // Assigned even when there is no id, so a rule set earlier does not stay beside the new
        // reason.
        entry.rule = ruleId(*u, collegeRules);
    }
}

// Writes the counts, the soft scores before and after, then each unplaced lesson, straight into
// `out`. Nothing is filtered or merged, so the list can hold several items for one group and
// subject.
void appendRepair(std::string& out, const schedule::RepairResult& r,
                  const std::vector<schedule::rules::CollegeRule>& collegeRules) {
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
        // Written only for a lesson of a named part or of more than one pair. A whole group's
        // lesson of two pairs gets "part":"" and "length":2; a plain one of a single pair gets
        // neither key.
        if (!u.part.empty() || u.length > 1) {
            out += ",\"part\":";
            jsontext::appendString(out, u.part);
            out += ",\"length\":";
            jsontext::appendUint(out, static_cast<std::uint64_t>(u.length));
        }
        // The key is left out when no rule is known, so a reader must treat it as optional.
        if (const auto id = ruleId(u, collegeRules)) {
            out += ",\"rule\":";
            jsontext::appendUint(out, *id);
        }
        out += '}';
    }
    out += "]}";
}

}  // namespace timetable
