// The pages over real HTTP: which files each path serves, the not-found answer, what a missing
// or broken template does to the request, the request log of a page, and the board redirect.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct PageRoute {
    std::string path;
    std::string page;  // the file executed
    bool withNav;
};

// The order matters in one place: EveryMethodGetsThePage takes the entry at index 2 as /plan/. Two
// paths, / and /auth/, share login.html, so breaking a file that page needs affects both.
const std::vector<PageRoute> pageRoutes{
    {"/", "login.html", false},
    {"/auth/", "login.html", false},
    {"/plan/", "plan.html", true},
    {"/specialty/", "specialty.html", true},
    {"/bellschedule/", "bellschedule.html", true},
    {"/schedule/", "schedule.html", true},
    {"/api/", "api.html", false},
    {"/subject/", "subject.html", true},
    {"/group/", "group.html", true},
    {"/groupcard/", "groupcard.html", true},
    {"/teachercard/", "teacherscard.html", true},
    {"/teacher/", "teacher.html", true},
    {"/classroom/", "classroom.html", true},
    {"/cycle/", "cycle.html", true},
    {"/rules/", "rules.html", true},
};

const std::string notFoundBody = "<a href=\"/404Err\">Not Found</a>.\n\n";

// Each page names itself and includes the other files of its set by their file names; head.html
// redefines a block of the page, which only works when it is parsed after the page.
std::string pageText(const PageRoute& route) {
    // The block both defines the title and prints it on the spot, with "untitled" as its text
    // unless another file redefines it.
    std::string text = "<!DOCTYPE html>\n<p>" + route.page + "</p>{{block \"title\" .}}untitled{{end}}";
    // api.html includes nothing, which is why it shows the default title and keeps working when
    // head.html or nav.html is broken.
    if (route.page != "api.html") text += "{{template \"head.html\"}}";
    if (route.withNav) text += "{{template \"nav.html\"}}";
    return text;
}

// For /plan/ the text ends in HEAD-TITLE[head][nav]. The define in head.html prints nothing where
// it stands; it only replaces the title block, so head.html itself adds just [head].
std::string expectedPage(const PageRoute& route) {
    if (route.page == "api.html") return "<!DOCTYPE html>\n<p>api.html</p>untitled";
    return "<!DOCTYPE html>\n<p>" + route.page + "</p>HEAD-TITLE[head]" + (route.withNav ? "[nav]" : "");
}

class Pages : public SharedServerTest<Pages> {
public:
    static constexpr const char* database = "h4_pages";

    // The board address is explicitly given no value, as NoBoardAddressMeansNotFound needs a
    // server without one. The pages lie under the work directory of the process, so they can be
    // written only after it has started.
    static void SetUpTestSuite() {
        startServer({{"TIMETABLE_BOARD_URL", std::nullopt}});
        if (server->process) writePages();
    }

protected:
    // Puts the full set back, since tests here edit and remove files in a directory they share.
    void prepare() override { writePages(); }

    static fs::path html() { return server->process->workDir() / "html"; }

    // Overwrites every file of the set, and accepts a directory that already exists. It needs a
    // running process, whose work directory it asks for.
    static void writePages() {
        fs::create_directories(html());
        for (const auto& route : pageRoutes) writeFile(html() / route.page, pageText(route));
        writeFile(html() / "head.html", "{{define \"title\"}}HEAD-TITLE{{end}}[head]");
        writeFile(html() / "nav.html", "[nav]");
    }
};

TEST_F(Pages, EveryPageRouteServesItsFiles) {
    for (const auto& route : pageRoutes) {
        const Reply reply = server->get(route.path);
        EXPECT_EQ(reply.status, 200) << route.path;
        EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8") << route.path;
        EXPECT_EQ(reply.body, expectedPage(route)) << route.path;
    }
}

// Every rendered page forbids sniffing, framing and anything not from this origin, whatever the
// method; the page itself is unchanged (above).
TEST_F(Pages, EveryPageCarriesTheProtectiveHeaders) {
    // Compared as one exact string, so reordering the directives or changing their spacing in the
    // server fails here too.
    const std::string policy =
        "default-src 'self'; frame-ancestors 'none'; base-uri 'self'; form-action 'self'; object-src 'none'";
    for (const auto& route : pageRoutes) {
        for (const std::string method : {"GET", "HEAD", "POST"}) {
            const Reply reply = server->call({method, route.path, "", {}});
            const std::string what = method + " " + route.path;
            EXPECT_EQ(reply.status, 200) << what;
            EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << what;
            EXPECT_EQ(reply.header("X-Frame-Options"), "DENY") << what;
            EXPECT_EQ(reply.header("Content-Security-Policy"), policy) << what;
        }
    }
}

TEST_F(Pages, EveryMethodGetsThePage) {
    const PageRoute& plan = pageRoutes[2];
    // BREW is no standard method: the page is served whatever the method word says, and the
    // request body does not matter.
    for (const std::string method : {"POST", "PUT", "DELETE", "BREW"}) {
        const Reply reply = server->call({method, "/plan/", "x=1", {}});
        EXPECT_EQ(reply.status, 200) << method;
        EXPECT_EQ(reply.body, expectedPage(plan)) << method;
    }
    const Reply head = server->call({"HEAD", "/plan/", "", {}});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
}

TEST_F(Pages, TemplatesAreReadOnEveryRequest) {
    // The file changes while the server is running. The {{1}} must come back as 1, which shows
    // that the new text was executed as a template and not just sent as it is.
    writeFile(html() / "cycle.html", "<!DOCTYPE html>\nedited {{1}}");
    EXPECT_EQ(server->get("/cycle/").body, "<!DOCTYPE html>\nedited 1");
}

TEST_F(Pages, OneConsoleLineAndOneLogEntryPerPage) {
    for (const std::string path : {"/", "/auth/", "/plan/"}) {
        // The server and its logs are shared with other tests, so only what is added after this
        // point is compared.
        const std::size_t mark = server->outputMark();
        const std::string logBefore = server->logFile("Requests_URL.log");
        ASSERT_EQ(server->get(path).status, 200);
        const std::string lines = server->process->outputSince(mark, 1);
        // The console line is coloured with escape codes and has two spaces on either side of
        // "to"; the log line below has neither. The paths go into the expression unescaped, which
        // works because they hold only slashes and letters.
        const std::regex line("\\[ \\d\\d:\\d\\d \\] \x1b\\[34m Request \x1b\\[0m from 127\\.0\\.0\\.1:\\d+  to  " +
                              path + "\n");
        EXPECT_TRUE(std::regex_match(lines, line)) << lines;
        const std::string added = server->logFile("Requests_URL.log").substr(logBefore.size());
        EXPECT_TRUE(std::regex_match(
            added, std::regex("\\[\\d\\d:\\d\\d\\] Request from 127\\.0\\.0\\.1:\\d+ to " + path + "\n")))
            << added;
    }
}

TEST_F(Pages, OtherPathsGetTheNotFoundAnswer) {
    const std::string logBefore = server->logFile("Requests_URL.log");
    const std::size_t mark = server->outputMark();
    // Page paths match exactly: neither text after the slash, nor another letter case, nor a slash
    // added to /wekan is accepted. /404Err, where the Location header points, is itself not found.
    for (const std::string path : {"/auth/x", "/plan/x", "/nothing", "/404Err", "/teacher/x", "/classroom/x",
                                   "/api/logs/", "/wekan/", "/Plan/"}) {
        const Reply reply = server->get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.header("Location"), "/404Err") << path;
        EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8") << path;
        EXPECT_EQ(reply.body, notFoundBody) << path;
    }
    const Reply head = server->call({"HEAD", "/nothing", "", {}});
    EXPECT_EQ(head.status, 404);
    EXPECT_EQ(head.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(head.body, "");
    const Reply post = server->call({"POST", "/plan/x", "", {}});
    EXPECT_EQ(post.status, 404);
    EXPECT_EQ(post.header("Location"), "/404Err");
    // The link is sent only in answer to GET here: HEAD and POST get the status and the Location
    // without a body.
    EXPECT_EQ(post.body, "");
    // Nothing was rendered, so nothing was logged.
    EXPECT_EQ(server->logFile("Requests_URL.log"), logBefore);
    EXPECT_EQ(server->process->outputSince(mark, 0, std::chrono::milliseconds(200)), "");
}

TEST_F(Pages, ATemplateThatCannotBeLoadedClosesTheConnection) {
    struct Case {
        std::string file, content;  // content "" removes the file
        std::vector<std::string> failing, working;
    };
    // Each case breaks one file and names pages that need it and pages that don't. The login page
    // includes head.html but not nav.html, so it fails in the first case and works in the second.
    // The last two files exist but can't be parsed: one has an unclosed block, the other calls an
    // unknown function.
    const std::vector<Case> cases{
        {"head.html", "", {"/plan/", "/", "/auth/"}, {"/api/"}},
        {"nav.html", "", {"/plan/", "/teacher/"}, {"/", "/api/"}},
        {"nav.html", "{{if .}}unclosed", {"/group/"}, {"/auth/", "/api/"}},
        {"api.html", "{{nosuch}}", {"/api/"}, {"/plan/"}},
    };
    for (const auto& c : cases) {
        // Restores the set, so that only the file of the current case is broken.
        writePages();
        if (c.content.empty()) fs::remove(html() / c.file);
        else writeFile(html() / c.file, c.content);
        for (const auto& path : c.failing) {
            const std::size_t mark = server->outputMark();
            const std::string errorsBefore = server->process->errors();
            const std::string logBefore = server->logFile("Requests_URL.log");
            const Reply reply = server->get(path);
            // A load failure leaves the client without even a status line, unlike the execution
            // errors in the next test, which still answer 200.
            EXPECT_TRUE(reply.closedWithoutReply) << c.file << " " << path << ": status " << reply.status;
            const std::string errors = server->process->errors().substr(errorsBefore.size());
            // The error line begins with date and time and holds the client's address. The word
            // "hmtl" is matched letter for letter as the server writes it.
            EXPECT_TRUE(std::regex_search(
                errors,
                std::regex(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d .*127\.0\.0\.1:\d+.*can't load hmtl files.*\n$)")))
                << c.file << " " << path << ": " << errors;
            // The message must name the broken file, not just the page asked for: a request for
            // /plan/ without head.html has to mention head.html.
            EXPECT_NE(errors.find(c.file), std::string::npos) << errors;
            EXPECT_EQ(server->process->outputSince(mark, 0, std::chrono::milliseconds(200)), "") << path;
            EXPECT_EQ(server->logFile("Requests_URL.log"), logBefore) << path;
        }
        for (const auto& path : c.working) EXPECT_EQ(server->get(path).status, 200) << c.file << " " << path;
    }
}

TEST_F(Pages, AnExecutionErrorKeepsWhatWasWritten) {
    struct Case {
        std::string page, body, type;
    };
    // The page was loaded, so the request is logged even though executing it fails; the failure
    // itself is told nowhere. A page that failed before writing anything is an empty 200, which
    // has nothing to sniff a type from.
    const std::vector<Case> cases{
        {"<!DOCTYPE html>\n<p>before</p>{{template \"nope\"}}after", "<!DOCTYPE html>\n<p>before</p>",
         "text/html; charset=utf-8"},
        {"{{template \"nope\"}}after", "", ""},
    };
    // Calling a template that isn't defined passes parsing and fails only when execution reaches
    // it. In the first case the text before the call has already been written and is kept; in the
    // second there is none, so body and type are both empty.
    for (const auto& c : cases) {
        writeFile(html() / "group.html", c.page);
        const std::size_t mark = server->outputMark();
        const std::string errorsBefore = server->process->errors();
        const Reply reply = server->get("/group/");
        EXPECT_EQ(reply.status, 200) << c.page;
        EXPECT_EQ(reply.body, c.body) << c.page;
        EXPECT_EQ(reply.header("Content-Type"), c.type) << c.page;
        // Asking for a second line that should never come catches a page logged twice.
        const std::string lines = server->process->outputSince(mark, 2, std::chrono::milliseconds(300));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_NE(lines.find(" to  /group/\n"), std::string::npos) << lines;
        EXPECT_EQ(server->process->errors(), errorsBefore) << c.page;
    }
}

TEST_F(Pages, NoBoardAddressMeansNotFound) {
    // Without a board address the path gets the same answer as any unknown one.
    const Reply reply = server->get("/wekan");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.header("Location"), "/404Err");
    EXPECT_EQ(reply.body, notFoundBody);
}

// Starts a server of its own because the address is handed over in the environment at start, and
// the shared server of Pages runs without it.
TEST(BoardRedirect, GoesToTheBoardAddress) {
    ServerUnderTest server;
    server.start("h4_board", {{"TIMETABLE_BOARD_URL", "https://board.example.org/b/1?x=<1>"}});
    ASSERT_TRUE(server.process);
    const std::size_t mark = server.outputMark();
    const Reply reply = server.get("/wekan");
    EXPECT_EQ(reply.status, 301);
    // The header carries the address unchanged, while the link in the body has it escaped for
    // HTML: <1> becomes &lt;1&gt; there.
    EXPECT_EQ(reply.header("Location"), "https://board.example.org/b/1?x=<1>");
    EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.body, "<a href=\"https://board.example.org/b/1?x=&lt;1&gt;\">Moved Permanently</a>.\n\n");
    const Reply post = server.call({"POST", "/wekan", "", {}});
    EXPECT_EQ(post.status, 301);
    EXPECT_EQ(post.body, "");
    // A redirect renders no page, so it leaves no line on the console. The URL log can be compared
    // with an empty text because this server has served no page at all.
    EXPECT_EQ(server.process->outputSince(mark, 0, std::chrono::milliseconds(200)), "");
    EXPECT_EQ(server.logFile("Requests_URL.log"), "");
    server.stop();
}

}  // namespace
