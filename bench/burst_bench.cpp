// A burst of generations from the office's records against the real server, with the health route
// and plain reads timed while it lasts.
//   burst_bench COUNT GROUPS LABEL[:VARIABLE=VALUE]...
// For each label the server starts afresh against database timetable_GROUPS (reached at
// TIMETABLE_DB_HOST and TIMETABLE_DB_PORT, the server taking its account from the same
// environment), with the variable set when one is given. After one generation to warm up, COUNT
// anonymous POST /api/timetable/generate leave at once, each on its own connection, while one
// client asks /healthz, one teacher and the subjects' list in turn until the last generation is
// answered. Prints one line per label: the generations' answers, the worst of each read, and the
// server's memory before, at its peak and a few seconds after. bench/generation_burst.sh runs it;
// see README.md ("A burst of generations").

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http_client.hpp"
#include "office_college.hpp"
#include "server_ready.hpp"
#include "server_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ServerProcess;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/PID/status in MiB ("VmRSS", "VmHWM").
double statusMiB(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    return 0;
}

struct Read {
    std::string target;
    double worstMs = 0;
    int asked = 0, failed = 0;
};

struct Outcome {
    std::string label;
    std::map<int, int> statuses;  // reply status → generations
    double slowestMs = 0;          // of the generations answered 200
    double slowestRefusalMs = 0;   // of those refused
    std::string retryAfter;        // of a refusal
    double burstMs = 0;
    std::vector<Read> reads;
    double idleMiB = 0, peakMiB = 0, afterMiB = 0;
};

bool fail(const std::string& what) {
    std::fprintf(stderr, "burst_bench: %s\n", what.c_str());
    return false;
}

testing_support::Call generation(int seed) {
    return {"POST", "/api/timetable/generate",
            R"({"semester":)" + std::to_string(bench::OfficeSemester) + R"(,"seed":)" + std::to_string(seed) + "}",
            {{"Content-Type", "application/json"}}};
}

bool burst(int count, int groups, const std::string& setting, Outcome& out) {
    const std::size_t colon = setting.find(':');
    out.label = setting.substr(0, colon);
    std::map<std::string, std::optional<std::string>> env{{"TIMETABLE_DB_NAME", "timetable_" + std::to_string(groups)}};
    if (colon != std::string::npos && setting.find('=', colon) != std::string::npos) {
        const std::size_t eq = setting.find('=', colon);
        env[setting.substr(colon + 1, eq - colon - 1)] = setting.substr(eq + 1);
    }
    const auto dir = testing_support::makeWorkDir("burst-bench-" + std::to_string(groups));
    const unsigned short port = testing_support::freePort();
    ServerProcess server(dir, {std::to_string(port)}, env);
    if (!bench::serverAnswers(server, port)) return fail("the server did not start:\n" + server.output() + server.errors());
    if (const auto warm = testing_support::send(port, generation(0)); warm.status != 200)
        return fail("the warm-up generation answered " + std::to_string(warm.status) + ": " + warm.body.substr(0, 300));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    out.idleMiB = statusMiB(server.pid(), "VmRSS");

    out.reads = {{"/healthz"}, {"/api/teacher/1"}, {"/api/subject/"}};
    std::atomic<bool> over{false};
    std::thread prober([&] {
        while (!over) {
            for (Read& read : out.reads) {
                const auto start = Clock::now();
                try {
                    if (testing_support::get(port, read.target).status != 200) ++read.failed;
                } catch (...) {
                    ++read.failed;
                }
                read.worstMs = std::max(read.worstMs, msSince(start));
                ++read.asked;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::mutex lock;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    const auto begin = Clock::now();
    for (int i = 1; i <= count; ++i) {
        clients.emplace_back([&, i] {
            ++ready;
            while (!go) std::this_thread::yield();
            const auto start = Clock::now();
            testing_support::Reply reply;
            try {
                reply = testing_support::send(port, generation(i));
            } catch (...) {
            }
            const double took = msSince(start);
            const std::lock_guard guard(lock);
            ++out.statuses[reply.status];
            if (reply.status == 200) out.slowestMs = std::max(out.slowestMs, took);
            else out.slowestRefusalMs = std::max(out.slowestRefusalMs, took);
            if (reply.status == 503) out.retryAfter = reply.header("Retry-After");
        });
    }
    while (ready < count) std::this_thread::yield();
    go = true;
    for (auto& client : clients) client.join();
    out.burstMs = msSince(begin);
    out.peakMiB = statusMiB(server.pid(), "VmHWM");
    over = true;
    prober.join();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    out.afterMiB = statusMiB(server.pid(), "VmRSS");
    server.stop();
    std::filesystem::remove_all(dir);
    return true;
}

void print(const std::vector<Outcome>& all, int count, int groups) {
    std::printf("\n%d generations of %d groups at once\n\n", count, groups);
    std::printf("| server | answers | slowest 200 | slowest refusal | burst | worst /healthz | worst /api/teacher/1 "
                "| worst /api/subject/ | reads | RSS idle | peak | 3 s after |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Outcome& o : all) {
        std::string answers;
        for (const auto& [status, n] : o.statuses) {
            if (!answers.empty()) answers += ", ";
            answers += std::to_string(n) + " × " + (status ? std::to_string(status) : std::string("none"));
        }
        if (!o.retryAfter.empty()) answers += " (Retry-After: " + o.retryAfter + ")";
        int asked = 0, failed = 0;
        for (const Read& r : o.reads) asked += r.asked, failed += r.failed;
        std::printf("| %s | %s | %.0f ms | %.0f ms | %.1f s | %.0f ms | %.0f ms | %.0f ms | %d (%d failed) "
                    "| %.0f MiB | %.0f MiB | %.0f MiB |\n",
                    o.label.c_str(), answers.c_str(), o.slowestMs, o.slowestRefusalMs, o.burstMs / 1000,
                    o.reads[0].worstMs, o.reads[1].worstMs, o.reads[2].worstMs, asked, failed, o.idleMiB, o.peakMiB,
                    o.afterMiB);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::atoi(argv[1]) < 1 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: burst_bench COUNT GROUPS LABEL[:VARIABLE=VALUE]...\n");
        return 2;
    }
    const int count = std::atoi(argv[1]), groups = std::atoi(argv[2]);
    std::vector<Outcome> all;
    for (int i = 3; i < argc; ++i) {
        std::fprintf(stderr, "%s...\n", argv[i]);
        Outcome outcome;
        if (!burst(count, groups, argv[i], outcome)) return 1;
        all.push_back(std::move(outcome));
    }
    print(all, count, groups);
    return 0;
}
