#pragma once
// A JSON writer in two layouts: compact (the replies) and indented with one tab per level, each
// member or element on its own line and ": " after keys (the files). Strings carry the escapes
// the clients expect (<, > and & as \u003c, \u003e, \u0026), from jsontext.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace schedule::json {

struct Out {
    std::string& text;
    bool indented = false;
    bool afterKey = false;
    std::vector<bool> hasMembers;  // per open container
};

inline Out compactOut(std::string& text) { return Out{text, false, false, {}}; }
inline Out indentedOut(std::string& text) { return Out{text, true, false, {}}; }

void beginObject(Out& out);
void endObject(Out& out);
void beginArray(Out& out);
void endArray(Out& out);

void key(Out& out, std::string_view name);
void text(Out& out, std::string_view value);
void number(Out& out, std::uint64_t value);
void boolean(Out& out, bool value);
void null(Out& out);

}  // namespace schedule::json
