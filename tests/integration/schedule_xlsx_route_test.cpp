// /api/schedule/xlsx over real HTTP: the week that /api/schedule/generate answered, posted back,
// comes back as a workbook that openpyxl reads (tests/xlsx/check_workbook.py); bodies that are no
// such week are refused with what is wrong, and the route takes bodies far beyond the server's
// usual limit. Its files live only in folders of its own that no planted link reaches, and with
// every builder busy a request is turned away with 503.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "generator_inputs.hpp"
#include "server_fixture.hpp"
#include "workbook_check.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string Route = "/api/schedule/xlsx";
const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
const boost::json::array WeekSheets{"Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5", "Saturday-6"};

class WorkbookRoute : public SharedServerTest<WorkbookRoute> {
public:
    static constexpr const char* database = "c_xlsx_route";

    // The server builds its workbooks under TMPDIR; a folder of the suite's own shows what is left.
    // TMP and TEMP, where libxlsxwriter would put its own scratch files unless told otherwise,
    // name another. Builders enough that concurrent requests here never meet the bound.
    static void SetUpTestSuite() {
        scratch = fs::temp_directory_path() / ("c_xlsx_route_tmp." + std::to_string(::getpid()));
        libraryScratch = fs::temp_directory_path() / ("c_xlsx_route_lib." + std::to_string(::getpid()));
        fs::create_directories(scratch);
        fs::create_directories(libraryScratch);
        startServer({{"TMPDIR", scratch.string()},
                     {"TMP", libraryScratch.string()},
                     {"TEMP", libraryScratch.string()},
                     {"TIMETABLE_XLSX_BUILDERS", "8"}});
    }
    static void TearDownTestSuite() {
        SharedServerTest<WorkbookRoute>::TearDownTestSuite();
        fs::remove_all(scratch);
        fs::remove_all(libraryScratch);
    }

protected:
    static inline fs::path scratch;
    static inline fs::path libraryScratch;

    static std::size_t leftInScratch() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch), fs::directory_iterator()));
    }

    void prepare() override {
        writeFile(server->process->workDir() / "input" / "groups.json", TwoGroupsInput);
        writeFile(server->process->workDir() / "input" / "teachers.json", TwoTeachersInput);
    }

    static Reply post(const std::string& body) { return server->call({"POST", Route, body, {}}); }

    static std::string check(const std::string& workbook, const boost::json::object& expectations) {
        return checkWorkbook(server->process->workDir(), workbook, expectations);
    }
};

void expectWorkbookReply(const Reply& reply, const std::string& what) {
    EXPECT_EQ(reply.status, 200) << what << ": " << reply.body.substr(0, 200);
    EXPECT_EQ(reply.header("Content-Type"), WorkbookType) << what;
    EXPECT_EQ(reply.header("Content-Disposition"), "attachment; filename=\"timetable.xlsx\"") << what;
}

TEST_F(WorkbookRoute, AGeneratedWeekPostedBackComesBackAsMondayToSaturday) {
    const Reply generated = server->get("/api/schedule/generate");
    ASSERT_EQ(generated.status, 200);
    const Reply reply = post(generated.body);
    expectWorkbookReply(reply, "a generated week");

    // Every day lists both groups in name order; Monday's first slots are their first lessons.
    const auto week = boost::json::parse(generated.body).as_array();
    const auto& monday = week[0].as_array();
    boost::json::object cells{{"A1", "Пара"}, {"A2", "0"}, {"A13", "11"}, {"B1", "Группа БД-11"},
                              {"E1", "Группа ИС-22"}, {"B2", "Предмет"}, {"F2", "Преподаватель"}, {"G2", "Кабинет"}};
    const auto& table = monday[0].as_object().at("Table").as_array();
    cells["B3"] = table[0].as_object().at("Subject").as_array()[0];
    cells["C3"] = table[0].as_object().at("Teacher").as_array()[0];
    cells["D3"] = table[0].as_object().at("Cabinet").as_array()[0];
    boost::json::object checks;
    checks["Monday-1"] = boost::json::object{{"cells", cells}, {"merges", boost::json::array{"B1:D1", "E1:G1"}}};
    EXPECT_EQ(check(reply.body, {{"sheets", WeekSheets}, {"checks", checks}}), "");
    EXPECT_EQ(leftInScratch(), 0u) << "the temporary workbook was not removed";
}

TEST_F(WorkbookRoute, ConcurrentRequestsEachGetTheirOwnWorkbook) {
    const Reply generated = server->get("/api/schedule/generate");
    std::vector<Reply> replies(6);
    std::vector<std::thread> clients;
    for (Reply& reply : replies) clients.emplace_back([&reply, &generated] { reply = post(generated.body); });
    for (std::thread& client : clients) client.join();
    for (const Reply& reply : replies) {
        expectWorkbookReply(reply, "concurrent");
        EXPECT_EQ(check(reply.body, {{"sheets", WeekSheets}}), "");
    }
    EXPECT_EQ(leftInScratch(), 0u);
}

// A week whose Monday has one group with one lesson, of subgroup A only.
std::string mondayOfOneGroup(const std::string& subject) {
    const std::string empty = R"({"Subject":["",""],"Teacher":["",""],"Cabinet":["",""]})";
    std::string table = R"([{"Subject":[")" + subject + R"(",""],"Teacher":["",""],"Cabinet":["",""]})";
    for (int i = 1; i < 11; ++i) table += "," + empty;
    return R"([[{"Day":1,"Group":"x","Table":)" + table + "]}],null,null,null,null,null,null]";
}

TEST_F(WorkbookRoute, ABodyThatIsNoWeekIsRefusedWithWhatIsWrong) {
    const struct {
        const char* what;
        std::string method;
        std::string body;
        int status;
        std::string error;
    } cases[] = {
        {"not JSON", "POST", "[null,", 400, "body is not JSON"},
        {"empty", "POST", "", 400, "body is not JSON"},
        {"six days", "POST", "[null,null,null,null,null,null]", 400, "body is not a week: an array of 7 days is expected"},
        {"a day that is a number", "POST", "[null,3,null,null,null,null,null]", 400,
         "day 2: null or an array of group timetables is expected"},
        {"a short table", "POST", R"([null,null,[{"Day":3,"Group":"x","Table":[]}],null,null,null,null])", 400,
         "day 3, timetable 1: \"Table\" must be an array of 11 rows"},
        {"a cell over the XLSX limit", "POST", mondayOfOneGroup(std::string(40000, 'x')), 400,
         "a cell would hold more than 32767 characters"},
        {"GET", "GET", "", 405, "It is not POST method"},
        {"PUT", "PUT", "[null,null,null,null,null,null,null]", 405, "It is not POST method"},
    };
    for (const auto& c : cases) {
        const Reply reply = server->call({c.method, Route, c.body, {}});
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.header("Content-Type"), "application/json") << c.what;
        EXPECT_EQ(reply.body, boost::json::serialize(boost::json::object{{"Error", c.error}}) + "\n") << c.what;
        if (c.status == 405) {
            EXPECT_EQ(reply.header("Allow"), "POST") << c.what;
        }
    }
    EXPECT_EQ(leftInScratch(), 0u) << "a refused request left a file";
}

// A Monday of many groups with long texts, bigger than the server's usual 1 MiB body limit.
std::string bigWeek(std::size_t atLeast, std::size_t& groups) {
    const std::string text(60, 'x');
    std::string row = R"({"Subject":[")" + text + "\",\"" + text + R"("],"Teacher":[")" + text + "\",\"" + text +
                      R"("],"Cabinet":[")" + text + "\",\"" + text + "\"]}";
    std::string table = "[" + row;
    for (int i = 1; i < 11; ++i) table += "," + row;
    table += "]";
    std::string monday = "[";
    for (groups = 0; monday.size() < atLeast; ++groups)
        monday += (groups ? "," : "") + std::string(R"({"Day":1,"Group":"G)") + std::to_string(groups + 1) +
                  R"(","Table":)" + table + "}";
    return monday + "],null,null,null,null,null,null]";
}

TEST_F(WorkbookRoute, BodiesUpTo16MiBAreTakenLargerOnesRefused) {
    std::size_t groups = 0;
    const std::string twoMiB = "[" + bigWeek(2 * 1024 * 1024, groups);
    const Reply reply = post(twoMiB);
    expectWorkbookReply(reply, "a 2 MiB week");
    // The last group sits in the last band, in the block its position gives.
    const std::size_t last = groups - 1;
    const std::string cell = std::string(1, static_cast<char>('B' + 3 * (last % 3))) + std::to_string(13 * (last / 3) + 1);
    boost::json::object checks;
    checks["Monday-1"] = boost::json::object{{"cells", boost::json::object{{cell, "Группа G" + std::to_string(groups)}}}};
    EXPECT_EQ(check(reply.body, {{"sheets", WeekSheets}, {"checks", checks}}), "");

    const Reply tooLarge = post(std::string(16 * 1024 * 1024 + 1, ' '));
    EXPECT_EQ(tooLarge.status, 413);
    // The larger limit is this route's alone.
    const Reply elsewhere = server->call({"POST", "/api/schedule/generate", std::string(2 * 1024 * 1024, ' '), {}});
    EXPECT_EQ(elsewhere.status, 413);
}

// ---- files nobody else can reach ------------------------------------------------------------

// Plays another local user: watches a folder, and whenever the server makes an entry there named
// like the route's scratch files, plants links to `victim` at every name the route used to build
// its workbook under, beside that entry (its name, the server's process id and a counter).
// Records what the server made.
class Planter {
public:
    Planter(std::vector<fs::path> folders, fs::path victim, int pid)
        : folders_(std::move(folders)), victim_(std::move(victim)), pid_(pid), inotify_(::inotify_init1(IN_CLOEXEC)) {
        if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        for (const fs::path& folder : folders_) watches_.push_back(::inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO));
        thread_ = std::thread([this] { run(); });
    }
    ~Planter() {
        (void)::write(stop_[1], "x", 1);
        thread_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
        ::close(inotify_);
    }

    struct Made {
        fs::path path;
        bool folder;
    };
    std::vector<Made> made() {
        std::lock_guard lock(mutex_);
        return made_;
    }
    std::size_t planted() {
        std::lock_guard lock(mutex_);
        return planted_.size();
    }

private:
    void run() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
            for (char* at = buffer; n > 0 && at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->len == 0) continue;
                fs::path folder;
                for (std::size_t i = 0; i < watches_.size(); ++i)
                    if (watches_[i] == event->wd) folder = folders_[i];
                const fs::path path = folder / event->name;
                std::lock_guard lock(mutex_);
                if (planted_.count(path)) continue;
                made_.push_back({path, (event->mask & IN_ISDIR) != 0});
                if (std::string(event->name).rfind("timetable-xlsx-", 0) != 0) continue;
                for (int counter = 1; counter <= 64; ++counter) {
                    const fs::path link = folder / ("." + std::string(event->name) + "." + std::to_string(pid_) + "." +
                                                    std::to_string(counter) + ".tmp");
                    std::error_code ignored;
                    fs::create_symlink(victim_, link, ignored);
                    planted_.insert(link);
                }
            }
        }
    }

    std::vector<fs::path> folders_;
    fs::path victim_;
    int pid_;
    int inotify_;
    int stop_[2] = {-1, -1};
    std::vector<int> watches_;
    std::mutex mutex_;
    std::vector<Made> made_;
    std::set<fs::path> planted_;
    std::thread thread_;
};

TEST_F(WorkbookRoute, ALinkPlantedAtAnyNameTheRouteUsedIsNeverWrittenThrough) {
    const fs::path victim = server->process->workDir() / "victim.txt";
    const std::string precious = "kept as it was\n";
    writeFile(victim, precious);
    std::size_t groups = 0;
    const std::string week = "[" + bigWeek(512 * 1024, groups);
    {
        Planter planter({scratch, libraryScratch}, victim, server->process->pid());
        for (int i = 0; i < 3; ++i) {
            const Reply reply = post(week);
            expectWorkbookReply(reply, "with links planted");
            EXPECT_EQ(check(reply.body, {{"sheets", WeekSheets}}), "");
        }
        EXPECT_TRUE(readFile(victim) == precious) << "a planted link was written through";
        // Each request made one folder in TMPDIR, and nothing else anywhere: no file of its own
        // there, and none of the library's under TMP or TEMP.
        const auto made = planter.made();
        EXPECT_EQ(made.size(), 3u);
        for (const auto& entry : made) {
            EXPECT_EQ(entry.path.parent_path(), scratch) << entry.path;
            EXPECT_TRUE(entry.folder) << entry.path << " is not a folder";
        }
        EXPECT_EQ(planter.planted(), 3u * 64);
    }
    // Only the planted links are left, and they still point at the victim.
    for (const auto& entry : fs::directory_iterator(scratch)) {
        EXPECT_TRUE(entry.is_symlink()) << entry.path() << " was left by the server";
        fs::remove(entry.path());
    }
    EXPECT_TRUE(fs::is_empty(libraryScratch));
}

// ---- a bounded number of builds at once -------------------------------------------------------

// A server with one builder.
class BusyWorkbookRoute : public SharedServerTest<BusyWorkbookRoute> {
public:
    static constexpr const char* database = "c_xlsx_busy";

    static void SetUpTestSuite() {
        scratch = fs::temp_directory_path() / ("c_xlsx_busy_tmp." + std::to_string(::getpid()));
        fs::create_directories(scratch);
        startServer({{"TMPDIR", scratch.string()}, {"TIMETABLE_XLSX_BUILDERS", "1"}});
    }
    static void TearDownTestSuite() {
        SharedServerTest<BusyWorkbookRoute>::TearDownTestSuite();
        fs::remove_all(scratch);
    }

protected:
    static inline fs::path scratch;

    static Reply post(const std::string& body) { return server->call({"POST", Route, body, {}}); }
};

TEST_F(BusyWorkbookRoute, WithEveryBuilderBusyFurtherRequestsAreTurnedAwayWith503) {
    // The largest week keeps the one builder busy for seconds.
    constexpr std::size_t BodyLimit = 16 * 1024 * 1024;
    std::size_t groups = 0;
    const std::string large = "[" + bigWeek(BodyLimit - 64 * 1024, groups);
    ASSERT_LE(large.size(), BodyLimit);
    const std::string small = mondayOfOneGroup("Физика");

    const std::size_t mark = server->process->output().size();
    Reply first;
    std::thread building([&] { first = post(large); });
    // Its handler has started once its request line is on the console; it takes the builder at once.
    const std::string started = server->process->outputSince(mark, 1, std::chrono::seconds(120));
    ASSERT_NE(started.find("/api/schedule/xlsx"), std::string::npos) << started;

    // One builder, four waiters at most: of five more requests at least one is turned away at
    // once, and every other waits for its turn or for the bound on waiting.
    std::vector<Reply> more(5);
    std::vector<std::thread> clients;
    for (Reply& reply : more) clients.emplace_back([&reply, &small] { reply = post(small); });
    for (std::thread& client : clients) client.join();
    building.join();

    expectWorkbookReply(first, "the large week");
    std::size_t refused = 0;
    for (const Reply& reply : more) {
        if (reply.status == 200) {
            expectWorkbookReply(reply, "a request that waited");
            continue;
        }
        ++refused;
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(reply.header("Retry-After"), "5");
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_EQ(reply.body, R"({"Error":"too many workbooks are being built; try again later"})" "\n");
    }
    EXPECT_GE(refused, 1u);
    // The builder is free again.
    expectWorkbookReply(post(small), "after the large week");
    EXPECT_TRUE(fs::is_empty(scratch));
}

}  // namespace
