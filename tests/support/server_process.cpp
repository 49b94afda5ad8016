/*
 * Runs the server binary as a child process and lets tests watch it through files. The constructor
 * forks and sends the child's console to stdout.txt and stderr.txt in the working directory;
 * output(), waitForOutput() and outputSince() read those files again on each look. waitForExit()
 * is the one place that collects the child, and stop() builds on it. The free functions prepare
 * the directory, the files and the port that a server needs.
 */
#include "server_process.hpp"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

// The process id keeps test programs that run side by side apart. A directory of the same name is
// emptied first, so a second call with one name in the same process wipes the first one's files.
std::filesystem::path makeWorkDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("timetable-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "log");
    std::filesystem::create_directories(dir / "output");
    return dir;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string. waitForOutput() relies on this, as it may
// look before the child has created stdout.txt.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned short freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() then reads back. The socket is
    // closed before returning so that the server can bind the port itself.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(std::filesystem::path workDir, std::vector<std::string> args,
                             std::map<std::string, std::optional<std::string>> env)
    : workDir_(std::move(workDir)) {
    std::map<std::string, std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) environment[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Starts from the test's own environment: a value replaces or adds a variable, nullopt removes
    // it.
    for (const auto& [k, v] : env) {
        if (v) environment[k] = *v;
        else environment.erase(k);
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : environment) envStrings.push_back(k + "=" + v);
    // These pointers refer into envStrings, which must not grow or change from here until
    // execve(); a reallocation would leave them dangling. The closing null marks the end of the
    // list. argv below works the same way.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{TIMETABLE_SERVER_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string out = (workDir_ / "stdout.txt").string();
    const std::string err = (workDir_ / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // _exit() skips the exit handlers and buffered output that the child copied from the test
        // program. The parent sees the failure as exit status 127, as it does when execve() fails.
        if (::chdir(workDir_.c_str()) != 0) ::_exit(127);
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ServerProcess::~ServerProcess() { stop(); }

std::string ServerProcess::output() const { return readFile(workDir_ / "stdout.txt"); }
std::string ServerProcess::errors() const { return readFile(workDir_ / "stderr.txt"); }

bool ServerProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (output().find(text) != std::string::npos) return true;
        // A zero timeout makes this a single check. The output is read once more after the exit,
        // because the text may have been written between the look above and the end of the
        // process.
        if (waitForExit(std::chrono::milliseconds(0))) return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::optional<int> ServerProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (exitStatus_) return exitStatus_;
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The body runs before the clock is checked, so a timeout of 0 still asks once.
    do {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Death by a signal is mapped as shells do it: SIGKILL, signal 9, gives 137. The
            // status is kept because waitpid() can collect a child only once, and pid_ is reset so
            // that stop() cannot signal an unrelated process that got the same id.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            return exitStatus_;
        }
        if (timeout.count() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void ServerProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Tests whether there is a status at all, so a clean exit with 0 counts as ended too.
    if (!waitForExit(std::chrono::seconds(10))) {
        ::kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(10));
    }
}

std::string ServerProcess::outputSince(std::size_t before, std::size_t minLines,
                                       std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string rest;
    for (;;) {
        const std::string all = output();
        // `before` is a byte offset, such as outputMark() gives: with 100 bytes of output and 80
        // before, the last 20 are returned.
        rest = before < all.size() ? all.substr(before) : std::string();
        std::size_t lines = 0;
        // Counts newlines, so a last line still being written does not count. With minLines 0 the
        // first look returns.
        for (const char c : rest) lines += c == '\n';
        if (lines >= minLines || std::chrono::steady_clock::now() >= deadline) return rest;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace testing_support
