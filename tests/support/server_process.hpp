#pragma once
// The real server binary, started in a working directory of the test's own, with its console
// captured to files that the test reads.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh working directory under the system's temporary folder with log/ and output/.
std::filesystem::path makeWorkDir(const std::string& name);
void writeFile(const std::filesystem::path& path, const std::string& text);
std::string readFile(const std::filesystem::path& path);
unsigned short freePort();

class ServerProcess {
public:
    // Starts the binary with `args` in `workDir`; `env` is added to the environment (a value of
    // nullopt removes a variable).
    ServerProcess(std::filesystem::path workDir, std::vector<std::string> args,
                  std::map<std::string, std::optional<std::string>> env);
    ~ServerProcess();

    // Waits until the console shows `text` (true) or the process ended or time ran out (false).
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the process to end by itself; its exit status, or nullopt on time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Ends it (SIGTERM) and waits.
    void stop();

    std::string output() const;  // standard output so far
    std::string errors() const;  // standard error so far
    // Waits briefly until standard output has `count` lines more than `before`, and gives them.
    std::string outputSince(std::size_t before, std::size_t minLines = 0,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    const std::filesystem::path& workDir() const { return workDir_; }
    int pid() const { return pid_; }

private:
    std::filesystem::path workDir_;
    int pid_ = -1;
    std::optional<int> exitStatus_;
};

}  // namespace testing_support
