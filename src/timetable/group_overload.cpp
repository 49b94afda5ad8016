/*
 * Compares the pairs a week asked of each group with the most its week can hold, and turns each
 * excess into a report line and JSON. overloadedGroups builds the list that the other functions
 * take: blameOverloads rewrites the reasons of short entries from it, and appendOverloads writes
 * it out, with the sentence from overloadText in each object.
 */
#include "timetable/group_overload.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "jsontext/json_text.hpp"
#include "schedule/russian_numbers.hpp"

namespace timetable {

std::vector<GroupOverload> overloadedGroups(const GeneratorInput& input) {
    // Each subject asks a half min(pairs a week, what the semester has left) of the week: the
    // report counts the same, in half-lessons of both halves.
    std::map<std::string, std::uint64_t> asked;
    // The smaller figure counts: a subject with 4 pairs a week but 2 left in the semester adds 2.
    for (const Asked& a : input.asked) asked[a.group] += std::min(a.lessonsPerWeek, a.pairsLeft);
    const std::uint64_t fits = input.rules.mostAWeek();
    std::vector<GroupOverload> overloads;
    // The map walks groups in name order, which becomes the order of the result. A group asking
    // exactly what fits is not listed: 18 against 18 passes, 19 does not.
    for (const auto& [group, pairs] : asked)
        if (pairs > fits) overloads.push_back({group, pairs, fits});
    return overloads;
}

std::string overloadText(const GroupOverload& overload) {
    return overload.group + ": " + schedule::countOf(overload.asked, schedule::PairNoun) +
           " в неделю, а в неделе помещается " + std::to_string(overload.fits);
}

// Overwrites whatever reason the entry had. The new text says «см. выше», so the overload lines
// have to be shown before these entries.
void blameOverloads(std::vector<ReportEntry>& report, const std::vector<GroupOverload>& overloads) {
    std::set<std::string> groups;
    for (const GroupOverload& o : overloads) groups.insert(o.group);
    for (ReportEntry& entry : report)
        if (entry.placed < entry.asked && groups.contains(entry.group))
            entry.reason = "полная неделя невозможна: у группы больше пар, чем помещается в неделю (см. выше)";
}

void appendOverloads(std::string& out, const std::vector<GroupOverload>& overloads) {
    out += '[';
    for (std::size_t i = 0; i < overloads.size(); ++i) {
        const GroupOverload& o = overloads[i];
        if (i) out += ',';
        out += "{\"group\":";
        jsontext::appendString(out, o.group);
        out += ",\"asked\":";
        jsontext::appendUint(out, o.asked);
        out += ",\"fits\":";
        jsontext::appendUint(out, o.fits);
        out += ",\"text\":";
        jsontext::appendString(out, overloadText(o));
        out += '}';
    }
    out += ']';
}

}  // namespace timetable
