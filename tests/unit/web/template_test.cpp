// The page template engine: the language (text, trimming, comments, pipelines, control
// structures, define/template/block, variables), its parse and execution errors, and the escaping
// of inserted values for the place in the HTML where they land.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "web/template.hpp"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The two flags tell which stage failed: neither set means a parse error, parsed alone an
// execution error. In the second case out still holds what was written before the error.
struct Rendered {
    bool parsed = false;
    bool executed = false;
    std::string out;
    std::string error;
};

// Parses the files in order into one set and executes the first, as a page is served.
Rendered render(const Files& files) {
    Rendered r;
    web::TemplateSet set;
    // The first file that fails ends the work, so error belongs to that file and nothing is
    // executed.
    for (const auto& [name, text] : files)
        if (!web::parseTemplate(set, name, text, r.error)) return r;
    r.parsed = true;
    // The first file is executed only after all are parsed, which lets it call templates from
    // later files and lets those replace its blocks. The list must not be empty, as front() is
    // read.
    r.executed = web::executeTemplate(set, files.front().first, r.out, r.error);
    return r;
}

// The fixed name matters to the error cases: messages carry it, as in "template: page.html:3:".
Rendered render(const std::string& text) { return render(Files{{"page.html", text}}); }

struct OutputCase {
    const char* what;
    Files files;
    std::string expected;
};

// Uses EXPECT and not ASSERT, so a failing case does not hide the ones after it; the parse or
// execution error is printed with the case's name.
void expectOutputs(const std::vector<OutputCase>& cases) {
    for (const auto& c : cases) {
        const Rendered r = render(c.files);
        EXPECT_TRUE(r.parsed && r.executed) << c.what << ": " << r.error;
        EXPECT_EQ(r.out, c.expected) << c.what;
    }
}

Files one(std::string text) { return {{"page.html", std::move(text)}}; }

// A trim marker is a dash with a blank between it and the action's content, and it removes all
// blanks and line feeds on its side of the text. Without that blank the dash belongs to a number:
// {{-3}} prints -3 and trims nothing, while {{- -3 -}} trims both sides and still prints -3.
TEST(TemplateLanguage, TextLiteralsAndTrimming) {
    // Integers print in decimal whatever their notation: 0x1F is 31, 0b101 is 5, and both 0o17 and
    // 017 are octal 15. A }} inside a quoted or raw string does not end the action. The quote from
    // the escapes case comes out as &#34; because the value lands in HTML text.
    expectOutputs({
        {"plain text passes unchanged", one("<p>a {b} }}</p>\n"), "<p>a {b} }}</p>\n"},
        {"comment", one("a{{/* gone\n over lines */}}b"), "ab"},
        {"comment with trim markers", one("a \n {{- /* c */ -}} \n b"), "ab"},
        {"left trim", one("a \n\t{{- 1}} b"), "a1 b"},
        {"right trim", one("a {{1 -}} \r\n b"), "a 1b"},
        {"dash without blank is a negative number", one("a {{-3}} b"), "a -3 b"},
        {"both trims around a negative number", one("a {{- -3 -}} b"), "a-3b"},
        {"interpreted string escapes", one(R"({{"a\tb\"\\\x41\101\u00e9\U0001F600"}})"),
         "a\tb&#34;\\AA\xC3\xA9\xF0\x9F\x98\x80"},
        {"raw string keeps backslashes and line feeds", one("{{`a\\n\n}}`}}"), "a\\n\n}}"},
        {"delimiters inside a string", one(R"({{"}}{{"}})"), "}}{{"},
        {"integers", one("{{42}} {{-7}} {{0x1F}} {{0b101}} {{0o17}} {{017}} {{1_000}}"), "42 -7 31 5 15 15 1000"},
        {"floats", one("{{1.5}} {{1e3}} {{-0.25}}"), "1.5 1000 -0.25"},
        {"booleans", one("{{true}} {{false}}"), "true false"},
        {"the empty data and its fields print nothing", one("[{{.}}][{{.Name.First}}][{{$}}]"), "[][][]"},
        {"actions may span lines", one("{{print\n 1\n 2}}"), "1 2"},
    });
}

// A condition is false for 0, 0.0, false, the empty string and the empty data. {{with}} moves dot
// to its value only when that value is true; its else branch and a chained {{else with}} follow
// the same rule.
TEST(TemplateLanguage, ControlStructures) {
    // A range over a number counts from 0 to one below it. In the break and continue case 0 is
    // printed, 1 is skipped, 2 is printed and 3 ends the loop before printing, which gives "02". A
    // break ends just the innermost loop, so the outer one still prints its r on both rounds.
    expectOutputs({
        {"if on the empty data", one("{{if .}}a{{else}}b{{end}}"), "b"},
        {"else if chain takes the first true branch",
         one(R"({{if 0}}a{{else if ""}}b{{else if 2}}c{{else}}d{{end}})"), "c"},
        {"else if chain falls to else", one("{{if 0}}a{{else if false}}b{{else}}d{{end}}"), "d"},
        {"zero float is false", one("{{if 0.0}}x{{else}}y{{end}}"), "y"},
        {"with sets dot", one(R"({{with "v"}}[{{.}}]{{else}}none{{end}})"), "[v]"},
        {"with on empty takes else", one("{{with .}}x{{else}}none{{end}}"), "none"},
        {"else with chain", one("{{with 0}}x{{else with 5}}[{{.}}]{{end}}"), "[5]"},
        {"range over a count", one("{{range 3}}{{.}},{{end}}"), "0,1,2,"},
        {"range over nothing takes else", one("{{range .}}x{{else}}empty{{end}}"), "empty"},
        {"range over zero takes else", one("{{range 0}}x{{else}}empty{{end}}"), "empty"},
        {"range with index and element", one("{{range $i, $e := 3}}{{$i}}{{$e}};{{end}}"), "00;11;22;"},
        {"break and continue", one("{{range 5}}{{if eq . 3}}{{break}}{{end}}{{if eq . 1}}{{continue}}{{end}}{{.}}{{end}}"),
         "02"},
        {"break leaves only the inner range", one("{{range 2}}{{range 9}}{{break}}{{end}}r{{end}}"), "rr"},
    });
}

// The two forms of setting a variable differ in reach. := makes a new variable that ends with its
// block, so the outer $x is 1 again and "21" comes out; = changes the existing one, and the 2 is
// still there after {{end}}.
TEST(TemplateLanguage, VariablesFunctionsAndPipelines) {
    // and gives its first false argument or else the last one, or its first true argument or else
    // the last: {{or 0 ""}} yields the empty string, hence the blank at the end of that result. eq
    // is true if its first argument equals at least one of the others. print puts a blank between
    // two neighbours only when neither is a text, so 1 2 "x" 3 "y" becomes "1 2x3y".
    expectOutputs({
        {"declare and assign", one(R"({{$x := "a"}}{{$x}}{{$x = "b"}}{{$x}})"), "ab"},
        {"a declaration inside if ends there", one("{{$x := 1}}{{if true}}{{$x := 2}}{{$x}}{{end}}{{$x}}"), "21"},
        {"an assignment inside if stays", one("{{$x := 1}}{{if true}}{{$x = 2}}{{end}}{{$x}}"), "2"},
        {"if with a declaration", one("{{if $v := 7}}{{$v}}{{end}}"), "7"},
        {"not", one("{{not .}} {{not 1}}"), "true false"},
        {"and / or give the deciding value", one(R"({{and 1 0 2}} {{and 1 2}} {{or 0 "" "z"}} {{or 0 ""}})"), "0 2 z "},
        {"eq with several candidates", one(R"({{eq 1 2 1}} {{eq "a" "b"}} {{ne "a" "b"}})"), "true false true"},
        {"len counts bytes", one(R"({{len "abc"}} {{len "é"}})"), "3 2"},
        {"print spaces only between non-texts", one(R"({{print 1 2 "x" 3 "y"}})"), "1 2x3y"},
        {"pipeline passes the last argument", one(R"({{"abc" | len}} {{0 | not | not}})"), "3 false"},
        {"parenthesised pipelines", one(R"({{not (eq 1 2)}} {{(len "ab")}} {{print (1 | not)}})"), "true 2 false"},
    });
}

// Names are looked up when the call runs, so a template may be called above its definition or from
// a file parsed earlier. The called template gets its data as both dot and $; without data its dot
// is empty, even where the caller's dot is set, and the caller's variables are out of its sight.
TEST(TemplateLanguage, DefineTemplateAndBlock) {
    // Later definitions replace earlier ones, with one exception: a body of only blanks and
    // comments leaves an existing definition in place, so the block keeps its default. In the last
    // case the called template prints its own $x, 3, and the page then prints its untouched 1.
    expectOutputs({
        {"define is not output where it stands", one(R"(A{{template "x"}}B{{define "x"}}X{{end}})"), "AXB"},
        {"template passes data as dot and $", one(R"({{template "x" "v"}}{{define "x"}}[{{.}}{{$}}]{{end}})"), "[vv]"},
        {"template without data has empty dot", one(R"({{with 1}}{{template "x"}}{{end}}{{define "x"}}[{{.}}]{{end}})"),
         "[]"},
        {"block shows its default", one(R"(<{{block "t" .}}def{{end}}>)"), "<def>"},
        {"each file is a template named after it",
         {{"page.html", R"(<{{template "head.html"}}|{{template "nav.html"}}>)"}, {"nav.html", "N"}, {"head.html", "H"}},
         "<H|N>"},
        {"a later file's definition replaces a block",
         {{"page.html", R"(<{{block "t" .}}def{{end}}>)"}, {"head.html", R"({{define "t"}}new{{end}})"}}, "<new>"},
        {"the last of several definitions wins",
         {{"page.html", R"({{template "t"}})"}, {"a.html", R"({{define "t"}}a{{end}})"}, {"b.html", R"({{define "t"}}b{{end}})"}},
         "b"},
        {"a definition of blanks and comments replaces nothing",
         {{"page.html", R"(<{{block "t" .}}def{{end}}>)"}, {"head.html", "{{define \"t\"}} {{/* none */}}\n{{end}}"}},
         "<def>"},
        {"variables do not reach into a called template",
         one(R"({{$x := 1}}{{template "t" 2}}{{define "t"}}{{$x := 3}}{{$x}}{{end}}{{$x}})"), "31"},
    });
}

// Unknown functions and variables are found while parsing, before a page is served, unlike a
// missing template, which shows only when the call runs. Scope is checked here too: $x from inside
// an {{if}} is undefined after its {{end}}.
TEST(TemplateLanguage, ParseErrorsNameTheProblem) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{{if 1}}x", "unexpected EOF"},
        {"{{range 1}}{{else}}{{else}}{{end}}", "expected {{end}}; found {{else}}"},
        {"x{{end}}", "unexpected {{end}}"},
        {"{{else}}", "unexpected {{else}}"},
        {"{{with 1}}{{else if 1}}{{end}}", "unexpected tokens after else"},
        {"{{.", "unclosed action"},
        {"{{}}", "missing value for command"},
        {"{{\"abc}}", "unterminated quoted string"},
        {"{{\"a\nb\"}}", "unterminated quoted string"},
        {"{{`abc}}", "unterminated raw quoted string"},
        {"{{\"\\q\"}}", "unknown escape sequence"},
        {"{{/* x }}", "unclosed comment"},
        {"{{/* x */ }}", "comment ends before closing delimiter"},
        {"{{ /* x */}}", "unexpected \"/\""},
        {"{{nosuch 1}}", "function \"nosuch\" not defined"},
        {"{{$x}}", "undefined variable \"$x\""},
        {"{{$x = 1}}", "undefined variable \"$x\""},
        {"{{if 1}}{{$x := 1}}{{end}}{{$x}}", "undefined variable \"$x\""},
        {"{{break}}", "{{break}} outside {{range}}"},
        {"{{range 2}}{{define \"a\"}}{{break}}{{end}}{{end}}", "only allowed outside"},
        {"{{range 2}}{{block \"a\" .}}{{continue}}{{end}}{{end}}", "{{continue}} outside {{range}}"},
        {"{{template x}}", "expected a quoted template name"},
        {"{{block \"b\"}}{{end}}", "missing value for block"},
        {"{{1 2}}", "can't give argument to non-function"},
        {"{{1 | 2}}", "non-function in a pipeline stage"},
        {"{{nil}}", "nil is not a command"},
        {"{{12abc}}", "bad number syntax: \"12abc\""},
        {"{{99999999999999999999}}", "bad number syntax"},
        {"{{'a'}}", "character constants are not supported"},
        {"{{(1}}", "unclosed left paren"},
        {"{{1)}}", "unexpected right paren"},
        {"{{end 1}}", "unexpected tokens after end"},
        {"{{$a, $b := 1}}", "too many declarations"},
        {"{{if}}{{end}}", "missing value for if"},
        {"a\nb\n{{end}}", "template: page.html:3: unexpected {{end}}"},
    };
    for (const auto& [text, message] : cases) {
        const Rendered r = render(text);
        EXPECT_FALSE(r.parsed) << text;
        // Looks for a part of the message, so the template name and line in front of it need not
        // be repeated in each case.
        EXPECT_NE(r.error.find(message), std::string::npos) << text << "\n  got: " << r.error;
    }
}

// The depth of a page's nesting must have a limit: a parser that calls itself for each level would
// otherwise run out of stack and take the process down with it.
TEST(TemplateLanguage, DeepNestingIsAParseErrorNotACrash) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "{{if 1}}";
    Rendered r = render(deep);
    EXPECT_FALSE(r.parsed);
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error;

    // The same depth inside a single action, through parentheses instead of control structures.
    std::string parens = "{{print ";
    for (int i = 0; i < 5000; ++i) parens += "(print ";
    r = render(parens);
    EXPECT_FALSE(r.parsed);
}

// A set is changed by a whole file or not at all, so a broken file cannot leave half of its
// definitions behind.
TEST(TemplateLanguage, FailedParseLeavesTheSetAsItWas) {
    web::TemplateSet set;
    std::string error;
    ASSERT_TRUE(web::parseTemplate(set, "good.html", R"(G{{define "t"}}one{{end}})", error)) << error;
    // The new "t" is complete before the faulty {{if}} is reached. Had it been stored as soon as
    // it was read, the set would now say "two".
    EXPECT_FALSE(web::parseTemplate(set, "bad.html", R"({{define "t"}}two{{end}}{{if}})", error));
    // good.html itself and the "t" defined in it; neither bad.html nor anything from it was added.
    EXPECT_EQ(set.templates.size(), 2u);
    std::string out;
    ASSERT_TRUE(web::executeTemplate(set, "t", out, error)) << error;
    EXPECT_EQ(out, "one");
}

// Templates t0 .. t<levels>, each calling the next twice: 2^levels calls within the depth limit.
std::string doublingCalls(int levels) {
    // The page makes one call, to t0, and the doubling starts there. With 2 levels t0 calls t1
    // twice and each t1 calls t2 twice, so t2 runs 4 times.
    std::string text = R"({{template "t0"}})";
    for (int i = 0; i < levels; ++i) {
        const std::string next = "t" + std::to_string(i + 1);
        text += "{{define \"t" + std::to_string(i) + "\"}}{{template \"" + next + "\"}}{{template \"" + next +
                "\"}}{{end}}";
    }
    // The last template is empty but has to be defined: the first way down reaches it at once, and
    // without it the run would end with a missing template instead of the step limit.
    return text + "{{define \"t" + std::to_string(levels) + "\"}}{{end}}";
}

// Reserves the full length first, as the expected output built with it is close to 16 MiB.
std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// An execution error ends the page where it happens. Output written up to that point stays in out,
// and the value or call that failed adds nothing to it.
TEST(TemplateLanguage, ExecutionErrorsKeepWhatWasWritten) {
    struct Case {
        std::string text, written, message;
    };
    // A template that calls itself prints 199 r's before the depth limit stops it. The empty range
    // writes nothing, so only the count of steps can end it; the doubling calls stay shallow and
    // meet the same limit. For the output limit, 16777216 / 100 gives 167772 whole rows, or
    // 16777200 bytes: the next row would pass the limit and is left out entirely, not cut to fit
    // the last 16 bytes.
    const std::vector<Case> cases{
        {R"(before{{template "nope"}}after)", "before", "no template \"nope\""},
        {R"(x{{template "r"}}{{define "r"}}r{{template "r"}}{{end}})", "x" + std::string(199, 'r'),
         "exceeded maximum template depth"},
        {R"(a{{range "abc"}}x{{end}})", "a", "range can't iterate over abc"},
        {R"(a{{eq 1 "a"}})", "a", "incompatible types for comparison"},
        {R"(a{{len 3}})", "a", "len of a value that has no length"},
        {R"(a{{not 1 2}})", "a", "wrong number of args for not"},
        {R"({{$x := "s"}}a{{$x.Field}})", "a", "can't evaluate field Field"},
        {"<script>var t = `{{\"v\"}}`;</script>", "<script>var t = `", "JS template literal"},
        {R"(<{{"script"}}>)", "<", "tag name"},
        {R"(<p>{{template "t"}}</p>{{define "t"}}T{{.Missing}}{{1 | len}}{{end}})", "<p>T", "template: t:1: error calling len"},
        // Runaway pages end with an error instead of holding a worker or the memory for ever.
        {"a{{range 9223372036854775807}}{{end}}", "a", "execution exceeded 1000000 steps"},
        {doublingCalls(60), "", "execution exceeded 1000000 steps"},
        {"{{range 1000000}}" + std::string(100, 'x') + "{{end}}", repeated(std::string(100, 'x'), 16777216 / 100),
         "output exceeded 16777216 bytes"},
    };
    for (const auto& c : cases) {
        const Rendered r = render(c.text);
        // These texts must parse, or the case would pass for a syntax error and say nothing about
        // execution; ASSERT ends the test there.
        ASSERT_TRUE(r.parsed) << c.text << ": " << r.error;
        EXPECT_FALSE(r.executed) << c.text;
        EXPECT_EQ(r.out, c.written) << c.text;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << "\n  got: " << r.error;
    }
}

// The escaping depends on the HTML already written in front of a value, not on the value or on the
// template it stands in. That is why "s" from an included template becomes a JS string inside the
// page's script, and why the same value is refused or not depending on whether an {{if}} wrote
// href or title before it. A place that cannot take the value shows ZgotmplZ, or #ZgotmplZ in a
// URL.
TEST(TemplateEscaping, ValuesAreEscapedForWhereTheyLand) {
    expectOutputs({
        {"HTML text", one(R"(<p>{{"<b>&'\"x"}}</p>)"), "<p>&lt;b&gt;&amp;&#39;&#34;x</p>"},
        {"NUL in text", one(R"({{"a\x00b"}})"), "a\xEF\xBF\xBD" "b"},
        {"title is text", one(R"(<title>{{"<x>"}}</title>)"), "<title>&lt;x&gt;</title>"},
        {"double-quoted attribute", one(R"(<a title="{{"a\"b<"}}">)"), R"(<a title="a&#34;b&lt;">)"},
        {"single-quoted attribute", one(R"(<a title='{{"it's"}}'>)"), "<a title='it&#39;s'>"},
        {"unquoted attribute", one(R"(<a title={{"a b=c"}}>)"), "<a title=a&#32;b&#61;c>"},
        {"back to text after a tag", one(R"(<a title="{{"x"}}">{{"<"}}</a>)"), R"(<a title="x">&lt;</a>)"},
        {"quotes and > in text open nothing", one(R"(1 > 0 "q' <i title="{{"\""}}">)"),
         R"(1 > 0 "q' <i title="&#34;">)"},
        {"URL with a script scheme", one(R"~(<a href="{{"javascript:alert(1)"}}">)~"), R"(<a href="#ZgotmplZ">)"},
        {"URL scheme in any case", one(R"(<img src="{{" JavaScript:x"}}">)"), R"(<img src="#ZgotmplZ">)"},
        {"URL with a web scheme", one(R"(<a href="{{"https://x.org/a b"}}">)"), R"(<a href="https://x.org/a%20b">)"},
        {"relative URL with a colon later", one(R"(<a href="{{"/a:b"}}">)"), R"(<a href="/a:b">)"},
        {"URL path part keeps its structure", one(R"(<a href="/p/{{"a b/c?d"}}">)"), R"(<a href="/p/a%20b/c?d">)"},
        {"URL query part is fully escaped", one(R"(<a href="/s?q={{"a&b c/é"}}">)"),
         R"(<a href="/s?q=a%26b%20c%2F%C3%A9">)"},
        {"URL attribute by its name", one(R"(<form data-url="{{"vbscript:x"}}">)"), R"(<form data-url="#ZgotmplZ">)"},
        {"unquoted URL", one(R"(<a href={{"/a b"}}>)"), "<a href=/a%20b>"},
        {"script: text becomes a JS string", one(R"(<script>var x = {{"</script>\"'"}};</script>)"),
         R"(<script>var x = "\u003c\/script\u003e\u0022\u0027";</script>)"},
        {"script: numbers and booleans stay bare", one("<script>f({{42}},{{true}},{{1.5}});</script>"),
         "<script>f( 42 , true , 1.5 );</script>"},
        {"script: the empty data is null", one("<script>var n = {{.}};</script>"), "<script>var n =  null ;</script>"},
        {"script: inside a double-quoted string", one("<script>var s = \"a{{\"\\\"b\\n\\u2028\"}}\";</script>"),
         "<script>var s = \"a\\u0022b\\u000a\\u2028\";</script>"},
        {"script: inside a single-quoted string", one(R"(<script>var s = '{{"'&"}}';</script>)"),
         R"(<script>var s = '\u0027\u0026';</script>)"},
        {"script: an escaped quote does not end the string", one(R"(<script>var s = "\"{{"x"}}";</script>)"),
         R"(<script>var s = "\"x";</script>)"},
        {"script: inside a regular expression", one(R"(<script>var r = /{{"a.b"}}/;</script>)"),
         R"(<script>var r = /a\u002eb/;</script>)"},
        {"script: an empty regular expression stays one", one(R"(<script>var r = /{{""}}/;</script>)"),
         R"(<script>var r = /(?:)/;</script>)"},
        {"script: a slash after a name divides", one("<script>var d = a /{{2}}/ b;</script>"),
         "<script>var d = a /  2 / b;</script>"},
        {"script: a slash after return starts a regular expression",
         one(R"(<script>function f(){return /{{"+"}}/}</script>)"), R"(<script>function f(){return /\u002b/}</script>)"},
        {"script: nothing in comments", one("<script>// {{\"x\"}}\n/* {{\"y\"}} */ {{1}}</script>"),
         "<script>// \n/*  */  1 </script>"},
        {"script ends at its end tag, not before", one(R"(<script>"</scriptx";</script ><p>{{"<"}})"),
         R"(<script>"</scriptx";</script ><p>&lt;)"},
        {"event handler attribute", one(R"~(<button onclick="f({{"a\"b"}})">)~"),
         R"~(<button onclick="f(&#34;a\u0022b&#34;)">)~"},
        {"event handler string", one(R"~(<button onclick="f('{{"x'"}}')">)~"), R"~(<button onclick="f('x\u0027')">)~"},
        {"style attribute takes nothing", one(R"(<p style="color: {{"red"}}{{""}}">)"), R"(<p style="color: ZgotmplZ">)"},
        {"style element takes nothing", one(R"(<style>p { color: {{"red"}} }</style>{{"<"}})"),
         "<style>p { color: ZgotmplZ }</style>&lt;"},
        {"HTML comment drops values", one(R"(<!-- {{"x"}} -->{{"y"}})"), "<!--  -->y"},
        {"attribute name", one(R"(<input {{"disabled"}}>)"), "<input disabled>"},
        {"event handler as attribute name", one(R"(<input {{"onclick"}}="x">)"), R"(<input ZgotmplZ="x">)"},
        {"attribute name completed into a handler", one(R"(<input o{{"nclick"}}="x">)"), R"(<input oZgotmplZ="x">)"},
        {"attribute name with a blank", one(R"(<input {{"a b"}}>)"), "<input ZgotmplZ>"},
        {"the place follows included templates", {{"page.html", R"(<script>var x = {{template "v"}};</script>)"}, {"v.html", R"({{define "v"}}{{"s"}}{{end}})"}},
         R"(<script>var x = "s";</script>)"},
        {"the place follows the branch taken", one(R"(<a {{if 1}}href{{else}}title{{end}}="{{"javascript:x"}}">)"),
         R"(<a href="#ZgotmplZ">)"},
    });
}

}  // namespace
