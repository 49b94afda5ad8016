// /api/schedule/xlsx over real HTTP: the week that /api/schedule/generate answered, posted back,
// comes back as a workbook that openpyxl reads (tests/xlsx/check_workbook.py); bodies that are no
// such week are refused with what is wrong, and the route takes bodies far beyond the server's
// usual limit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "generator_inputs.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string Route = "/api/schedule/xlsx";
const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
const std::string Python = "/usr/bin/python3";  // Debian's, for which python3-openpyxl is installed
const std::string Checker = std::string(TIMETABLE_SOURCE_DIR) + "/tests/xlsx/check_workbook.py";
const boost::json::array WeekSheets{"Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5", "Saturday-6"};

class WorkbookRoute : public SharedServerTest<WorkbookRoute> {
public:
    static constexpr const char* database = "c_xlsx_route";

    // The server builds its workbooks under TMPDIR; a folder of the suite's own shows what is left.
    static void SetUpTestSuite() {
        scratch = fs::temp_directory_path() / ("c_xlsx_route_tmp." + std::to_string(::getpid()));
        fs::create_directories(scratch);
        startServer({{"TMPDIR", scratch.string()}});
    }
    static void TearDownTestSuite() {
        SharedServerTest<WorkbookRoute>::TearDownTestSuite();
        fs::remove_all(scratch);
    }

protected:
    static inline fs::path scratch;

    static std::size_t leftInScratch() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch), fs::directory_iterator()));
    }

    void prepare() override {
        writeFile(server->process->workDir() / "input" / "groups.json", TwoGroupsInput);
        writeFile(server->process->workDir() / "input" / "teachers.json", TwoTeachersInput);
    }

    static Reply post(const std::string& body) { return server->call({"POST", Route, body, {}}); }

    // Saves the reply's workbook and runs the checker on it; "" when it meets the expectations.
    static std::string check(const std::string& workbook, const boost::json::object& expectations) {
        const fs::path dir = server->process->workDir();
        const fs::path file = dir / "reply.xlsx", expect = dir / "expect.json", out = dir / "check.out";
        writeFile(file, workbook);
        writeFile(expect, boost::json::serialize(expectations));
        const std::string command =
            Python + " " + Checker + " '" + file.string() + "' '" + expect.string() + "' > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string printed = readFile(out);
        if (status == 0) return "";
        return printed.empty() ? "checker failed with status " + std::to_string(status) : printed;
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

}  // namespace
