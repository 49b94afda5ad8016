/*
 * Writes the hard and soft breaches as two JSON lists through one shared template. appendList
 * writes the fields both kinds have, and a lambda adds those of its own kind.
 */
#include "timetable/rule_check_json.hpp"

#include <vector>

#include "records/json_write.hpp"

namespace timetable {
namespace {

using records::json::appendString;
using records::json::appendValue;

// `"key":value`, after a comma unless it is the object's first.
template <class V>
void appendField(std::string& out, const char* key, const V& value, bool first = false) {
    // Only an object's first field may pass `first`; otherwise a comma would be missing or stand
    // right after the brace.
    if (!first) out += ',';
    appendString(out, key);
    out += ':';
    appendValue(out, value);
}

template <class B, class Fields>
void appendList(std::string& out, const std::vector<B>& breaches, Fields fields) {
    out += '[';
    for (std::size_t i = 0; i < breaches.size(); ++i) {
        out += i ? ",{" : "{";
        const B& b = breaches[i];
        appendField(out, "rule", b.rule, true);
        appendField(out, "kind", b.kind);
        appendField(out, "ID", b.id);
        // Runs after the shared fields, so whatever it appends rightly starts with a comma.
        fields(b);
        out += '}';
    }
    out += ']';
}

}  // namespace

// An empty list is still written as [], so both keys are present in the answer whatever the check
// found.
void appendRuleCheck(std::string& out, const RuleCheck& check) {
    out += "{\"hard\":";
    appendList(out, check.hard, [&](const HardBreach& b) {
        appendField(out, "who", b.who);
        appendField(out, "where", b.where);
        appendField(out, "text", b.text);
    });
    out += ",\"soft\":";
    appendList(out, check.soft, [&](const SoftBreach& b) {
        appendField(out, "weight", b.weight);
        appendField(out, "count", b.count);
    });
    out += '}';
}

}  // namespace timetable
