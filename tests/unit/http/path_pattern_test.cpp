// Declared path patterns: whole segments, typed captures, and the declarations refused at start-up.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "http/path_pattern.hpp"

namespace {

// The segments after "/w/" of a path, as http::pathSegments splits it.
std::vector<std::string> segments(std::string_view below) {
    std::vector<std::string> out;
    if (below.empty()) return out;
    for (;;) {
        const std::size_t slash = below.find('/');
        out.emplace_back(below.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        below.remove_prefix(slash + 1);
    }
}

struct Case {
    const char* pattern;
    const char* below;        // the path after "/w/"
    const char* captured;     // "name=value;…" of the match, or nullptr when it does not match
};

std::string shown(const http::PathParams& params, std::initializer_list<std::string_view> names) {
    std::string text;
    for (const std::string_view name : names) text += std::string(name) + "=" + params.text(name) + ";";
    return text;
}

TEST(PathPattern, MatchesWholeSegmentsAndTypedCaptures) {
    const Case cases[] = {
        {"/w/", "", ""},
        {"/w/", "x", nullptr},
        {"/w/current", "current", ""},
        {"/w/current", "currentX", nullptr},          // a word is a whole segment, not a prefix
        {"/w/current", "current/", nullptr},          // nor a segment and a trailing slash
        {"/w/{week:id}", "7", "week=7;"},
        {"/w/{week:id}", "007", "week=007;"},         // the text as sent; the id is 7 (below)
        {"/w/{week:id}", "0", nullptr},               // ids start at 1
        {"/w/{week:id}", "+7", nullptr},              // digits only: no sign, no spaces
        {"/w/{week:id}", "-7", nullptr},
        {"/w/{week:id}", " 7", nullptr},
        {"/w/{week:id}", "7x", nullptr},
        {"/w/{week:id}", "18446744073709551615", "week=18446744073709551615;"},
        {"/w/{week:id}", "18446744073709551616", nullptr},  // beyond 64 bits
        {"/w/{week:id}", "", nullptr},
        {"/w/{week:id}/lessons/", "7/lessons/", "week=7;"},
        {"/w/{week:id}/lessons/", "7/lessons", nullptr},
        {"/w/{week:id}/lessons/{lesson:id}", "7/lessons/12", "week=7;lesson=12;"},
        {"/w/{week:id}/lessons/{lesson:id}", "7/lessons/12/", nullptr},
        {"/w/{kind}", "teacher", "kind=teacher;"},
        {"/w/{kind}", "a/b", nullptr},                // text is one segment (a decoded %2F stays inside it)
        {"/w/{kind}", "", nullptr},                   // no segment at all is the prefix itself
        {"/w/{kind}/{rest...}", "a/1", "kind=a;rest=1;"},
        {"/w/{kind}/{rest...}", "a/1/2/", "kind=a;rest=1/2/;"},  // the rest as the path shows it
        {"/w/{kind}/{rest...}", "a/", "kind=a;rest=;"},
        {"/w/{kind}/{rest...}", "a", nullptr},        // the rest is one segment or more
    };
    for (const Case& c : cases) {
        const http::PathPattern pattern(c.pattern, "/w/");
        const auto matched = pattern.match(segments(c.below));
        ASSERT_EQ(matched.has_value(), c.captured != nullptr) << c.pattern << " on " << c.below;
        if (!matched) continue;
        std::string text;
        for (const char* name : {"week", "lesson", "kind", "rest"}) {
            if (std::string_view(c.pattern).find(std::string("{") + name) == std::string_view::npos) continue;
            text += shown(*matched, {name});
        }
        EXPECT_EQ(text, c.captured) << c.pattern << " on " << c.below;
    }
    const auto week = http::PathPattern("/w/{week:id}", "/w/").match(segments("007"));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->id("week"), 7u);
}

TEST(PathPattern, AWiringMistakeIsRefusedWhenDeclared) {
    for (const char* declared : {"/v/{week:id}", "/w/{week", "/w/{week:number}", "/w/{rest...}/x", "/w/{a}/{a:id}",
                                 "/w/x{a}", "/w/{}", "/w/{a.b}"})
        EXPECT_THROW(http::PathPattern(declared, "/w/"), std::invalid_argument) << declared;
    // Asking for a capture the pattern lacks, or a text capture as an id, is the handler's mistake.
    const auto matched = http::PathPattern("/w/{kind}", "/w/").match(segments("teacher"));
    ASSERT_TRUE(matched);
    EXPECT_THROW(matched->id("kind"), std::logic_error);
    EXPECT_THROW(matched->text("week"), std::logic_error);
}

}  // namespace
