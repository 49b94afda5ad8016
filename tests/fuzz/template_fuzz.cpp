// The page template engine: parse the input as a page, and when it parses, execute it with no
// data, as every page is executed. A failure must come with a message; neither step may crash,
// hang or run out of stack, whatever the file holds.
//
// Executions run under tighter bounds than the server's: still far above what a real page takes
// (a few hundred steps, a few kilobytes), so every path of the engine and both bounds are reached,
// but a looping input ends in milliseconds instead of a second, and the time goes to new inputs.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/template.hpp"

namespace {
const web::ExecutionLimits limits{.steps = 20'000, .outputBytes = 256 * 1024};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    web::TemplateSet set;
    std::string error;
    if (!web::parseTemplate(set, "page.html", text, error)) {
        if (error.empty()) std::abort();
        // A failed parse leaves the set as it was.
        if (!set.templates.empty()) std::abort();
        return 0;
    }
    std::string out;
    if (!web::executeTemplate(set, "page.html", out, error, {}, limits) && error.empty()) std::abort();
    // A second page parsed into the same set may redefine what the first defined.
    web::parseTemplate(set, "head.html", text, error);
    out.clear();
    web::executeTemplate(set, "head.html", out, error, {}, limits);
    return 0;
}
