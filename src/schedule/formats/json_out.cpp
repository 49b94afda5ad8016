/*
 * Appends JSON piece by piece to the caller's string. Keys and values first pass through one
 * helper that adds the comma and line break due, judged by a stack with one flag per open
 * container. Begin and end calls must pair up, since closing reads the top of that stack.
 */
#include "schedule/formats/json_out.hpp"

#include "jsontext/json_text.hpp"

namespace schedule::json {
namespace {

void newline(Out& out, std::size_t depth) {
    if (!out.indented) return;
    out.text += '\n';
    out.text.append(depth, '\t');
}

void beforeValue(Out& out) {
    // The key has already placed the separator, so its value follows directly: in {"a":1,"b":2}
    // the comma comes from the second key.
    if (out.afterKey) {
        out.afterKey = false;
        return;
    }
    // A value outside any container is the document itself and takes no separator.
    if (out.hasMembers.empty()) return;
    if (out.hasMembers.back()) out.text += ',';
    out.hasMembers.back() = true;
    newline(out, out.hasMembers.size());
}

void open(Out& out, char bracket) {
    beforeValue(out);
    out.text += bracket;
    out.hasMembers.push_back(false);
}

// An empty container closes on its own line: {} and [].
void close(Out& out, char bracket) {
    const bool any = out.hasMembers.back();
    // Popping comes first so that the bracket lines up with the container's parent level, one tab
    // less than its members.
    out.hasMembers.pop_back();
    if (any) newline(out, out.hasMembers.size());
    out.text += bracket;
}

}  // namespace

void beginObject(Out& out) { open(out, '{'); }
void endObject(Out& out) { close(out, '}'); }
void beginArray(Out& out) { open(out, '['); }
void endArray(Out& out) { close(out, ']'); }

void key(Out& out, std::string_view name) {
    beforeValue(out);
    jsontext::appendString(out.text, name);
    out.text += out.indented ? ": " : ":";
    out.afterKey = true;
}

void text(Out& out, std::string_view value) {
    beforeValue(out);
    jsontext::appendString(out.text, value);
}

void number(Out& out, std::uint64_t value) {
    beforeValue(out);
    jsontext::appendUint(out.text, value);
}

void boolean(Out& out, bool value) {
    beforeValue(out);
    jsontext::appendBool(out.text, value);
}

void null(Out& out) {
    beforeValue(out);
    out.text += "null";
}

}  // namespace schedule::json
