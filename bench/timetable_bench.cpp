// Generation of a week from the office's records, timed over HTTP against the real server.
//   timetable_bench sql GROUPS          the generated college (office_college.hpp) as SQL
//   timetable_bench run ROUNDS GROUPS…  for each size, the server against database timetable_GROUPS
// `run` reaches MariaDB at TIMETABLE_DB_HOST and TIMETABLE_DB_PORT (the server takes its account
// from the same environment) through a relay that counts the statements on the wire. Per college
// it sends one request to warm up, then ROUNDS requests with seeds 1..ROUNDS, and prints a table.
// Then it saves the last generated week (POST /api/weeks/), opens it, reads one group's, teacher's
// and room's view of it, and moves one lesson (PATCH), each one request to warm up and ROUNDS timed,
// with the statements of each request counted the same way.
// bench/timetable.sh does all of it; see README.md.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http_client.hpp"
#include "office_college.hpp"
#include "server_ready.hpp"
#include "server_process.hpp"
#include "statement_counter.hpp"

namespace {

using testing_support::ServerProcess;

// One kind of request on a saved week, over the timed rounds.
struct Timing {
    std::string what;
    double targetMs = 0;  // 0: no target at this size
    std::vector<double> ms;
    double cpuMs = 0;
    std::size_t replyBytes = 0;
    std::map<int, std::set<std::uint64_t>> statements;  // per reply status
};

struct Figures {
    int groups = 0;
    std::vector<Timing> weekCalls;
    std::size_t loadRows = 0;
    std::size_t replyBytes = 0;
    std::vector<double> ms;
    double cpuMs = 0;  // the server's, over all timed requests
    std::set<std::uint64_t> statements;  // per request; one value when every request sent as many
    double minCoverage = 1, maxCoverage = 0;
};

// Sums "asked" and "placed" over the report; the week before it has neither key.
bool readReport(const std::string& body, std::size_t& entries, std::uint64_t& asked, std::uint64_t& placed) {
    std::size_t at = body.find(",\"report\":[");
    if (at == std::string::npos) return false;
    // The report ends where the repair's account (which names groups and counts of its own) or the
    // seed begins.
    const std::size_t end = std::min(body.find(",\"repair\":", at), body.find(",\"seed\":", at));
    entries = asked = placed = 0;
    const auto sum = [&](const char* key, std::uint64_t& into) {
        for (std::size_t k = body.find(key, at); k < end; k = body.find(key, k + 1))
            into += std::strtoull(body.c_str() + k + std::char_traits<char>::length(key), nullptr, 10);
    };
    for (std::size_t k = body.find("{\"group\":", at); k < end; k = body.find("{\"group\":", k + 1))
        ++entries;
    sum("\"asked\":", asked);
    sum("\"placed\":", placed);
    return true;
}

// User and system time of a process so far (clock ticks of 10 ms: meaningful over several requests).
double cpuMsOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));  // after the command's name
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "timetable_bench: %s\n", what.c_str());
    return false;
}

const std::vector<std::pair<std::string, std::string>> WriteHeaders{
    {"Content-Type", "application/json"}, {"Authorization", "Bearer bench-token"}};

// The unsigned number after the first `key` at or after `from` in a JSON text; 0 when absent.
std::uint64_t numberAfter(const std::string& body, const std::string& key, std::size_t from = 0) {
    const std::size_t at = body.find(key, from);
    if (at == std::string::npos) return 0;
    return std::strtoull(body.c_str() + at + key.size(), nullptr, 10);
}

// Sends a call and adds it to `timing` when `timed`. A reply outside 2xx fails, except 409 when
// `clashAllowed` (a lesson moved onto a taken slot still costs what an edit costs).
std::optional<testing_support::Reply> timedCall(unsigned short port, testing_support::StatementCounter& counter,
                                                int pid, const testing_support::Call& call, Timing& timing,
                                                bool timed, bool clashAllowed, int groups) {
    const std::uint64_t before = counter.statements();
    const double cpuBefore = cpuMsOf(pid);
    const auto start = std::chrono::steady_clock::now();
    testing_support::Reply reply = testing_support::send(port, call);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const std::uint64_t sent = counter.statements() - before;
    const double cpu = cpuMsOf(pid) - cpuBefore;
    const bool ok = (reply.status >= 200 && reply.status < 300) || (clashAllowed && reply.status == 409);
    if (!ok) {
        fail(std::to_string(groups) + " groups: " + call.method + " " + call.target + " answered " +
             std::to_string(reply.status) + ": " + reply.body.substr(0, 300));
        return std::nullopt;
    }
    if (timed) {
        timing.ms.push_back(took.count());
        timing.cpuMs += cpu;
        timing.replyBytes = reply.body.size();
        timing.statements[reply.status].insert(sent);
    }
    return reply;
}

// Saves `week` (the generation's "week" as it answered), opens it, reads the three views and edits
// one lesson, each 1 + rounds times, the first untimed.
bool measureWeek(unsigned short port, testing_support::StatementCounter& counter, int pid, int groups, int rounds,
                 const std::string& week, std::vector<Timing>& out) {
    const bool small = groups <= 40;
    const auto timing = [](const char* what, double targetMs) {
        Timing t;
        t.what = what;
        t.targetMs = targetMs;
        return t;
    };
    out = {timing("save (POST /api/weeks/)", groups <= 1000 && !small ? 2000.0 : 0.0),
           timing("open (GET /api/weeks/ID)", small ? 50.0 : 0.0),
           timing("group view", small ? 50.0 : 0.0),
           timing("teacher view", small ? 50.0 : 0.0),
           timing("room view", small ? 50.0 : 0.0),
           timing("edit, the lesson kept in its slot", 0.0),
           timing("edit, the lesson moved", 0.0)};
    std::uint64_t id = 0;
    for (int round = 0; round <= rounds; ++round) {
        const testing_support::Call save{
            "POST", "/api/weeks/",
            R"({"title":"Bench )" + std::to_string(round) + R"(","monday":"2026-12-14","semester":)" +
                std::to_string(bench::OfficeSemester) + R"(,"seed":)" + std::to_string(rounds) + R"(,"week":)" + week +
                "}",
            WriteHeaders};
        const auto reply = timedCall(port, counter, pid, save, out[0], round > 0, false, groups);
        if (!reply) return false;
        if (round == 0) id = numberAfter(reply->body, "\"ID\":");
    }
    if (id == 0) return fail(std::to_string(groups) + " groups: the save answered no ID");
    const std::string weekPath = "/api/weeks/" + std::to_string(id);

    std::string opened;
    for (int round = 0; round <= rounds; ++round) {
        const auto reply = timedCall(port, counter, pid, {"GET", weekPath, "", {}}, out[1], round > 0, false, groups);
        if (!reply) return false;
        opened = reply->body;
    }
    const std::size_t lessons = opened.find("\"Lessons\":[");
    if (lessons == std::string::npos || opened.find("{\"ID\":", lessons) == std::string::npos)
        return fail(std::to_string(groups) + " groups: the opened week has no lessons");
    std::uint64_t version = numberAfter(opened, "\"Version\":");
    // A lesson from the middle of the week: its group, teacher and room have a day's worth of others.
    const std::size_t middle = opened.find("{\"ID\":", lessons + (opened.size() - lessons) / 2);
    const std::size_t lesson = middle != std::string::npos ? middle : opened.find("{\"ID\":", lessons);
    std::uint64_t slot = numberAfter(opened, "\"Slot\":", lesson);
    const std::string views[3] = {"/group/" + std::to_string(numberAfter(opened, "\"IDGroup\":", lesson)),
                                  "/teacher/" + std::to_string(numberAfter(opened, "\"IDTeacher\":", lesson)),
                                  "/room/" + std::to_string(numberAfter(opened, "\"IDClassroom\":", lesson))};
    for (int v = 0; v < 3; ++v)
        for (int round = 0; round <= rounds; ++round)
            if (!timedCall(port, counter, pid, {"GET", weekPath + views[v], "", {}}, out[2 + v], round > 0, false, groups))
                return false;

    // Kept in its slot, the edit runs every check and writes nothing (200 with the version as it
    // was: the lesson does not clash with itself, and nothing changes), so its statements compare
    // between sizes; moved, it may clash (409) at any check. Should a lesson fail the checks where
    // it stands, the edited lesson is the first from the middle on that passes them, found untimed.
    std::uint64_t lessonId = 0;
    for (std::size_t at = lesson; at != std::string::npos && lessonId == 0; at = opened.find("{\"ID\":", at + 1)) {
        const std::uint64_t candidate = numberAfter(opened, "{\"ID\":", at);
        slot = numberAfter(opened, "\"Slot\":", at);
        const testing_support::Reply reply = testing_support::send(
            port, {"PATCH", weekPath + "/lessons/" + std::to_string(candidate),
                   R"({"Version":)" + std::to_string(version) + R"(,"Slot":)" + std::to_string(slot) + "}", WriteHeaders});
        if (reply.status == 200) {
            lessonId = candidate;
            version = numberAfter(reply.body, "\"Version\":");
        } else if (reply.status != 409) {
            return fail(std::to_string(groups) + " groups: PATCH answered " + std::to_string(reply.status) + ": " +
                        reply.body.substr(0, 300));
        }
    }
    if (lessonId == 0) return fail(std::to_string(groups) + " groups: no lesson of the week passes the edit's checks");
    for (int moved = 0; moved < 2; ++moved) {
        for (int round = 0; round <= rounds; ++round) {
            const std::uint64_t to = moved ? (slot + 1 + static_cast<std::uint64_t>(round)) % 11 : slot;
            const testing_support::Call edit{
                "PATCH", weekPath + "/lessons/" + std::to_string(lessonId),
                R"({"Version":)" + std::to_string(version) + R"(,"Slot":)" + std::to_string(to) + "}", WriteHeaders};
            const auto reply = timedCall(port, counter, pid, edit, out[5 + moved], round > 0, moved == 1, groups);
            if (!reply) return false;
            if (reply->status == 200) {
                version = numberAfter(reply->body, "\"Version\":");
                slot = to;
            }
        }
    }
    return true;
}

bool measure(int groups, int rounds, Figures& figures) {
    figures.groups = groups;
    figures.loadRows = bench::officeCollege(groups).loadRows;
    const char* host = std::getenv("TIMETABLE_DB_HOST");
    const char* dbPort = std::getenv("TIMETABLE_DB_PORT");
    if (!host || !dbPort) return fail("TIMETABLE_DB_HOST and TIMETABLE_DB_PORT must name the database");
    testing_support::StatementCounter counter(host, static_cast<unsigned short>(std::atoi(dbPort)));
    if (counter.port() == 0) return fail("the statement relay could not listen");

    const auto dir = testing_support::makeWorkDir("timetable-bench-" + std::to_string(groups));
    testing_support::writeFile(dir / "tokens.json", R"([{"Name":"bench","Token":"bench-token"}])");
    const unsigned short port = testing_support::freePort();
    bool ok = true;
    {
        ServerProcess server(dir, {std::to_string(port)},
                             {{"TIMETABLE_DB_PORT", std::to_string(counter.port())},
                              {"TIMETABLE_DB_NAME", "timetable_" + std::to_string(groups)}});
        if (!bench::serverAnswers(server, port)) {
            std::filesystem::remove_all(dir);
            return fail("the server did not start:\n" + server.output() + server.errors());
        }
        std::string week;  // the last generated, saved afterwards
        for (int round = 0; round <= rounds && ok; ++round) {
            const testing_support::Call call{
                "POST", "/api/timetable/generate",
                R"({"semester":)" + std::to_string(bench::OfficeSemester) + R"(,"seed":)" + std::to_string(round) + "}",
                {{"Content-Type", "application/json"}}};
            const std::uint64_t before = counter.statements();
            const double cpuBefore = cpuMsOf(server.pid());
            const auto start = std::chrono::steady_clock::now();
            const testing_support::Reply reply = testing_support::send(port, call);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            const std::uint64_t sent = counter.statements() - before;
            const double cpu = cpuMsOf(server.pid()) - cpuBefore;

            std::size_t entries = 0;
            std::uint64_t asked = 0, placed = 0;
            if (reply.status != 200 || !readReport(reply.body, entries, asked, placed) || asked == 0) {
                ok = fail(std::to_string(groups) + " groups: answered " + std::to_string(reply.status) + ": " +
                          reply.body.substr(0, 300));
            } else if (entries != figures.loadRows) {
                ok = fail(std::to_string(groups) + " groups: the report has " + std::to_string(entries) +
                          " entries for " + std::to_string(figures.loadRows) + " load rows");
            } else if (round > 0) {  // round 0 warms up: the pool's first connections, the caches
                figures.ms.push_back(took.count());
                figures.cpuMs += cpu;
                figures.statements.insert(sent);
                figures.replyBytes = reply.body.size();
                const double coverage = static_cast<double>(placed) / static_cast<double>(asked);
                figures.minCoverage = std::min(figures.minCoverage, coverage);
                figures.maxCoverage = std::max(figures.maxCoverage, coverage);
                week = reply.body.substr(8, reply.body.find(",\"report\":[") - 8);  // after {"week":
            }
        }
        if (ok) ok = measureWeek(port, counter, server.pid(), groups, rounds, week, figures.weekCalls);
    }
    std::filesystem::remove_all(dir);
    return ok;
}

std::string statementsText(const std::set<std::uint64_t>& counts) {
    std::string out;
    for (const std::uint64_t c : counts) {
        if (!out.empty()) out += '/';
        out += std::to_string(c);
    }
    return out;
}

void printTable(const std::vector<Figures>& all, int rounds) {
    std::printf("\nPOST /api/timetable/generate, %d requests per college after one to warm up, one at a time;\n"
                "time: wall clock at the client; server CPU: user + system, mean per request\n\n", rounds);
    std::printf("| groups | load rows | reply | median | max | server CPU | statements | coverage | target |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
    for (Figures f : all) {
        std::sort(f.ms.begin(), f.ms.end());
        const std::size_t m = f.ms.size();
        const double median = m % 2 ? f.ms[m / 2] : (f.ms[m / 2 - 1] + f.ms[m / 2]) / 2;
        const double target = f.groups <= 40 ? 300 : f.groups <= 1000 ? 3000 : 0;
        char coverage[48];
        if (f.maxCoverage - f.minCoverage < 0.0005)
            std::snprintf(coverage, sizeof coverage, "%.1f%%", 100 * f.minCoverage);
        else
            std::snprintf(coverage, sizeof coverage, "%.1f–%.1f%%", 100 * f.minCoverage, 100 * f.maxCoverage);
        std::string verdict = "-";
        if (target > 0) verdict = std::string(f.ms.back() < target ? "met" : "NOT met") + " (< " + std::to_string(static_cast<int>(target)) + " ms)";
        std::printf("| %d | %zu | %.2f MB | %.0f ms | %.0f ms | %.0f ms | %s | %s | %s |\n", f.groups, f.loadRows,
                    static_cast<double>(f.replyBytes) / 1e6, median, f.ms.back(), f.cpuMs / static_cast<double>(m),
                    statementsText(f.statements).c_str(), coverage, verdict.c_str());
    }
}

std::string statementsByStatus(const std::map<int, std::set<std::uint64_t>>& byStatus) {
    std::string out;
    for (const auto& [status, counts] : byStatus) {
        if (!out.empty()) out += ", ";
        out += statementsText(counts);
        if (byStatus.size() > 1 || status != 200) out += " (" + std::to_string(status) + ")";
    }
    return out;
}

void printWeekTable(const std::vector<Figures>& all, int rounds) {
    std::printf("\nSaved weeks: the last generated week of each college saved, then opened, viewed and edited;\n"
                "%d requests of each after one to warm up, one at a time; statements per request, by reply status\n\n",
                rounds);
    std::printf("| groups | request | reply | median | max | server CPU | statements | target |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---|\n");
    for (const Figures& f : all) {
        for (Timing t : f.weekCalls) {
            std::sort(t.ms.begin(), t.ms.end());
            const std::size_t m = t.ms.size();
            const double median = m % 2 ? t.ms[m / 2] : (t.ms[m / 2 - 1] + t.ms[m / 2]) / 2;
            std::string verdict = "-";
            if (t.targetMs > 0)
                verdict = std::string(t.ms.back() < t.targetMs ? "met" : median < t.targetMs ? "median met" : "NOT met") +
                          " (< " + std::to_string(static_cast<int>(t.targetMs)) + " ms)";
            char reply[32];
            if (t.replyBytes < 10000)
                std::snprintf(reply, sizeof reply, "%zu B", t.replyBytes);
            else
                std::snprintf(reply, sizeof reply, "%.0f kB", static_cast<double>(t.replyBytes) / 1e3);
            std::printf("| %d | %s | %s | %.1f ms | %.1f ms | %.1f ms | %s | %s |\n", f.groups, t.what.c_str(), reply,
                        median, t.ms.back(),
                        t.cpuMs / static_cast<double>(m), statementsByStatus(t.statements).c_str(), verdict.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sql" && argc == 3) {
        const std::string sql = bench::officeCollege(std::atoi(argv[2])).sql;
        std::fwrite(sql.data(), 1, sql.size(), stdout);
        return 0;
    }
    if (mode != "run" || argc < 4 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: timetable_bench sql GROUPS | timetable_bench run ROUNDS GROUPS...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[2]);
    std::vector<Figures> all;
    for (int i = 3; i < argc; ++i) {
        std::fprintf(stderr, "%s groups...\n", argv[i]);
        Figures figures;
        if (!measure(std::atoi(argv[i]), rounds, figures)) return 1;
        all.push_back(std::move(figures));
    }
    printTable(all, rounds);
    printWeekTable(all, rounds);

    std::set<std::uint64_t> counts;
    for (const Figures& f : all) counts.insert(f.statements.begin(), f.statements.end());
    if (counts.size() != 1) {
        std::printf("\nFAILED: the statements per request differ (%s): the reads depend on the college's size\n",
                    statementsText(counts).c_str());
        return 1;
    }
    std::printf("\nStatements per request: %llu at every size (counted on the wire).\n",
                static_cast<unsigned long long>(*counts.begin()));

    // An edit reads one slot of one week: its statements must not depend on the college's size.
    std::set<std::uint64_t> edits;
    for (const Figures& f : all)
        for (const auto& [status, sent] : f.weekCalls[5].statements) edits.insert(sent.begin(), sent.end());
    if (edits.size() != 1) {
        std::printf("FAILED: the statements per edit differ (%s): the edit depends on the college's size\n",
                    statementsText(edits).c_str());
        return 1;
    }
    std::printf("Statements per edit (the lesson kept in its slot): %llu at every size.\n",
                static_cast<unsigned long long>(*edits.begin()));
    return 0;
}
