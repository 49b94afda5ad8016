/*
 * Sets up a throwaway working directory and one server router for fuzzing. enterServerDirectory
 * has to run first: it makes command-line paths absolute, fills the directory, moves the process
 * into it and stores the settings. serverRouter builds the pool, the context and the routes from
 * those settings on its first call and returns the same router afterwards. A setup step that fails
 * there ends the process with a message.
 */
#include "server_directory.hpp"

#include "routes/route_table.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/build_gate.hpp"
#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "console/request_log.hpp"
#include "db/pool.hpp"
#include "refusing_port.hpp"
#include "settings/settings.hpp"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void giveUp(const std::string& what) {
    std::fprintf(stderr, "fuzz setup: %s\n", what.c_str());
    std::exit(1);
}

void writeFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) giveUp("cannot write " + path.string());
}

settings::Settings& site() {
    static settings::Settings settings;
    return settings;
}

fs::path& madeDirectory() {
    static fs::path dir;
    return dir;
}

void removeDirectory() {
    std::error_code ec;
    // Symbolic links are removed as links, so the repository's html and models.txt behind them
    // stay.
    fs::remove_all(madeDirectory(), ec);
}

// Paths on the command line as seen from `base`: corpus folders, and the values of the flags that
// name files.
void makeArgumentsAbsolute(int* argc, char*** argv, const fs::path& base) {
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        // The program's own name at index 0 stays as it is. With base /work, corpus/../seeds
        // becomes /work/seeds; an absolute path replaces the base.
        if (i > 0 && !arg.empty() && arg.front() != '-') {
            arg = (base / arg).lexically_normal().string();
        } else {
            for (std::string_view flag : {"-dict=", "-artifact_prefix=", "-exact_artifact_path=", "-seed_inputs="}) {
                if (!std::string_view(arg).starts_with(flag) || arg.size() == flag.size()) continue;
                artifactPrefix = artifactPrefix || flag == "-artifact_prefix=";
                const std::string value = arg.substr(flag.size());
                if (value.front() != '/') arg = std::string(flag) + (base / value).string();
            }
        }
        kept.push_back(std::move(arg));
    }
    // libFuzzer puts this prefix straight before the file name, hence the slash. Without it,
    // findings would land in the temporary directory.
    if (!artifactPrefix) kept.push_back("-artifact_prefix=" + base.string() + "/");
    // Pointers are taken only once kept is full, as an earlier push_back could move the strings.
    // Both vectors are static because argv points into them after the return.
    for (auto& arg : kept) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(kept.size());
    *argv = pointers.data();
}

}  // namespace

void enterServerDirectory(int* argc, char*** argv) {
    std::error_code cwdError;
    // Must come before the change of directory below, which gives relative paths another meaning.
    makeArgumentsAbsolute(argc, argv, fs::current_path(cwdError));
    if (cwdError) giveUp(cwdError.message());

    char pattern[] = "/tmp/timetable-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) giveUp("cannot create a working directory");
    const fs::path dir = pattern;
    madeDirectory() = dir;
    // Registered after madeDirectory's path was constructed, so at exit it runs before that path
    // is destroyed. It also runs when giveUp calls std::exit.
    std::atexit(removeDirectory);
    const fs::path source = TIMETABLE_SOURCE_DIR;
    std::error_code ec;
    fs::create_symlink(source / "html", dir / "html", ec);
    // Each step runs only if those before it succeeded, so ec still holds the first error when it
    // is tested at the end.
    if (!ec) fs::create_symlink(source / "models.txt", dir / "models.txt", ec);
    if (!ec) fs::create_directories(dir / "log", ec);
    for (std::string_view log : {console::ApiLogFile, console::UrlLogFile, console::ErrorLogFile})
        if (!ec) fs::create_symlink("/dev/null", dir / log, ec);
    if (!ec) fs::create_directories(dir / "static" / "sub", ec);
    if (!ec) fs::create_directories(dir / "input", ec);
    if (!ec) fs::create_directories(dir / "output", ec);
    if (ec) giveUp(ec.message());

    writeFile(dir / "static" / "index.html", "<!doctype html><title>index</title>\n");
    writeFile(dir / "static" / "plain.txt", "0123456789abcdefghijklmnopqrstuvwxyz\n");
    writeFile(dir / "static" / "style.css", "body { color: black }\n");
    // The length is given because the bytes hold zeros: read as a C string, the text would stop
    // after 8 of its 16.
    writeFile(dir / "static" / "blob", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(dir / "static" / "sub" / "a b.txt", "spaced name\n");
    writeFile(dir / "tokens.json", R"([{"Name":"fuzz","Token":")" + std::string(writeToken) + R"("}])");
    // Small generator input: a generation must stay cheap, it may run on every input.
    writeFile(dir / "input" / "groups.json",
              R"([{"name":"G1","quantity":30,"subjects":[{"name":"Math","teacher":"T1","is_computer":false,)"
              R"("lessons":{"theory":4,"practice":2,"week":2}},{"name":"IT","teacher":"T2","is_computer":true,)"
              R"("lessons":{"theory":2,"practice":2,"week":1}}]}])");
    writeFile(dir / "input" / "teachers.json",
              R"([{"name":"T1","cabinets":[{"name":"101","is_computer":false}]},)"
              R"({"name":"T2","cabinets":[{"name":"202","is_computer":true}]}])");
    fs::current_path(dir, ec);
    if (ec) giveUp(ec.message());

    // The console lines of every request would drown libFuzzer's own reports.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) giveUp("cannot silence standard output");
    ::close(null);

    settings::Settings config;
    config.database.host = "127.0.0.1";
    config.database.port = testing_support::refusingPort();
    config.database.user = "fuzz";
    config.database.maxConnections = 1;
    config.boardUrl = "https://board.example/b/1";
    // serverRouter reads these when it builds its statics, so they must be in place before its
    // first call.
    site() = config;
}

const http::Router& serverRouter() {
    // Built in this order because the context takes the four objects before it; static, because
    // the router is returned by reference and serves every later input.
    static db::Pool pool(site().database);
    static const auto workbooks = api::workbookBuilders(site().xlsxBuilders);
    static auth::TokenChecks tokenChecks(site().tokenFailuresPerMinute);
    static const auto generations = api::generationPlaces(site().generators);
    static api::Context context{pool, site().writesNeedToken, *workbooks, tokenChecks, *generations};
    static const http::Router router = [] {
        http::Router r;
        registerRoutes(r, context, site());
        return r;
    }();
    return router;
}

}  // namespace fuzz
