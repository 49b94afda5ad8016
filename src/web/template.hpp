#pragma once
// The template engine for the page files: the double-brace language, with values escaped for the
// place in the HTML where they land. A page and the files it includes are parsed into one
// TemplateSet, then one template of the set is executed.
//
//     web::TemplateSet set;
//     std::string error;
//     if (!web::parseTemplate(set, "plan.html", text, error)) ...;
//     std::string page;
//     web::executeTemplate(set, "plan.html", page, error);  // page keeps what was written
//
// Supported: text; {{/* comments */}}; trim markers "{{- " and " -}}"; {{define}}, {{template}},
// {{block}}; {{if}}/{{else if}}/{{else}}, {{range}} (with {{break}}, {{continue}}, {{else}}),
// {{with}}/{{else with}}/{{else}}, each closed by {{end}}; pipelines of ".", ".Field" chains,
// variables ("$", "$x := ...", "$x = ...", "range $i, $e := ..."), parenthesised pipelines,
// literals (interpreted and raw strings, integers, floats, true, false, nil) and the functions
// not, and, or, eq, ne, len and print. Not supported: other functions, method calls, character
// constants, complex numbers, custom delimiters.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace web {

// A value as the language sees it: nothing (the data of every page), a boolean, a number or text.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct NodeList;

struct TemplateSet {
    std::map<std::string, std::shared_ptr<const NodeList>, std::less<>> templates;
};

// Parses `text` into `set` as the template `name`; the templates it defines join the set, a later
// definition replacing an earlier one unless its body is only blanks and comments. On failure
// answers false with a message naming template and line; `set` is then unchanged.
bool parseTemplate(TemplateSet& set, std::string_view name, std::string_view text, std::string& error);

// What one execution may spend. A page file may loop ({{range 9223372036854775807}}) or call
// templates that call others twice over, down to the depth limit. Real pages take a few hundred
// steps and a few kilobytes; these bounds end the runaway ones with an error instead of holding a
// worker for ever or filling the memory.
struct ExecutionLimits {
    std::uint64_t steps = 1'000'000;
    std::size_t outputBytes = 16 * 1024 * 1024;
};

// Runs the template `name` with `data` as ".", appending to `out` as it goes. On failure answers
// false with a message; what was appended before the failure stays.
bool executeTemplate(const TemplateSet& set, std::string_view name, std::string& out, std::string& error,
                     const Value& data = {}, const ExecutionLimits& limits = {});

}  // namespace web
