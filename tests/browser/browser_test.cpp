// Starts the real server over the demo college (db/demo.sql, the repository's html/, static/ and
// input/) and lets tests/browser/run.mjs drive its pages in headless Chromium. Node's exit status
// is the verdict; its report and the screenshots go to the artefact folder.
//
// TIMETABLE_BROWSER_CHECKS names one file of tests/browser/checks/ (without .mjs): only its checks
// run, on a server and a demo college of their own, with their artefacts in a folder of that name.
// CMake makes one ctest test of each file that way (browser.<file>); unset, every check runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const fs::path sourceDir = TIMETABLE_SOURCE_DIR;
const fs::path browserDir = sourceDir / "tests" / "browser";

// Quotes a value for /bin/sh.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string tail(const std::string& text, std::size_t size) {
    return text.size() > size ? text.substr(text.size() - size) : text;
}

void linkRepositoryFiles(const fs::path& workDir) {
    for (const char* name : {"html", "static", "input", "models.txt"})
        fs::create_symlink(sourceDir / name, workDir / name);
}

// The check file this run is for, "" for all of them.
std::string checkFile() {
    const char* name = std::getenv("TIMETABLE_BROWSER_CHECKS");
    return name != nullptr ? name : "";
}

}  // namespace

TEST(Browser, PagesInHeadlessChromium) {
    ASSERT_TRUE(fs::exists(browserDir / "node_modules" / "playwright-core"))
        << "playwright-core is not installed: run scripts/setup (it runs npm ci --prefix tests/browser)";
    ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian's chromium is missing: run scripts/setup";

    const std::string file = checkFile();
    ServerUnderTest server;
    server.start(file.empty() ? "browser_pages" : "browser_" + file);
    ASSERT_TRUE(server.process);
    // The demo rows go in before the first page asks for them.
    server.database->exec(readFile(sourceDir / "db" / "demo.sql"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    linkRepositoryFiles(server.process->workDir());

    const fs::path artifacts = fs::path(TIMETABLE_BROWSER_ARTIFACTS) / (file.empty() ? "all" : file);
    fs::remove_all(artifacts);
    fs::create_directories(artifacts);

    const std::string command = "BASE_URL=" + shellQuoted("http://127.0.0.1:" + std::to_string(server.port)) +
                                " WRITE_TOKEN=" + shellQuoted(WriteToken) +
                                " ARTIFACTS_DIR=" + shellQuoted(artifacts.string()) +
                                " REPO_DIR=" + shellQuoted(sourceDir.string()) + " CHECK_FILE=" + shellQuoted(file) +
                                " node " + shellQuoted((browserDir / "run.mjs").string());
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1) << "could not run node";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "browser checks failed; report and screenshots in " << artifacts << "\nserver console:\n"
        << tail(server.process->output(), 4000) << tail(server.process->errors(), 4000);
    server.stop();
}
