// The week's workbook, read back by openpyxl (tests/xlsx/check_workbook.py): the sheets in
// order, every cell text of hand-made days with every kind of slot, merges, row heights and
// column widths; and Template's workbook, which only Debug writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "schedule/formats/json_form.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/generator.hpp"
#include "schedule/legacy/xlsx.hpp"
#include "schedule_fixtures.hpp"

using namespace schedule;
using namespace workbook;
namespace fs = std::filesystem;

namespace {

// Debian's interpreter, the one python3-openpyxl is installed for.
const std::string Python = "/usr/bin/python3";
const std::string Checker = std::string(TIMETABLE_SOURCE_DIR) + "/tests/xlsx/check_workbook.py";

// Gives each test a fresh temporary folder and removes it afterwards. A test saves into dir_,
// passes the path and a JSON object of expectations to check, and compares the answer with the
// empty string. Because the checker's own files lie beside dir_, tests may count what dir_ holds
// to prove that nothing extra was written.
class Workbooks : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so it needs a buffer that can be
        // changed, not a constant.
        std::string pattern = (fs::temp_directory_path() / "xlsx-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "files";
        fs::create_directory(dir_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the checker; "" when the workbook meets the expectations, else what it printed.
    std::string check(const fs::path& workbook, const boost::json::object& expectations) {
        const fs::path file = root_ / "expect.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the checker reads it.
        std::ofstream(file) << boost::json::serialize(expectations);
        const fs::path out = root_ / "check.out";
        // Quotes hold a path with blanks together, as in the folder named "from Monday". 2>&1 puts
        // a Python traceback into the same file, so it reaches the test's message.
        const std::string command =
            Python + " " + Checker + " '" + workbook.string() + "' '" + file.string() + "' > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(file);
        // Only the exit status decides. A failure without output still gives a text, so it cannot
        // be taken for success.
        if (status == 0) return "";
        return printed.empty() ? "checker failed with status " + std::to_string(status) : printed;
    }

    fs::path root_;
    fs::path dir_;  // for the workbooks; the checker's files are kept out of it
};

boost::json::array names(std::initializer_list<const char*> list) {
    boost::json::array out;
    for (const char* name : list) out.emplace_back(name);
    return out;
}

// Column A of `bands` bands: "Пара", then 0 to 11, each row 30 high.
void addBands(boost::json::object& sheet, int bands) {
    // as_object throws on anything but an object, so sheetExpect puts both members in before it
    // calls this.
    auto& cells = sheet["cells"].as_object();
    auto& heights = sheet["row_heights"].as_object();
    for (int b = 0; b < bands; ++b)
        for (int r = 0; r < 13; ++r) {
            // Each band takes 13 rows: band 0 has rows 1 to 13, band 1 has rows 14 to 26.
            const std::string row = std::to_string(13 * b + r + 1);
            // The number 0 stands beside the column captions, so the first slot, in the band's
            // third row, is numbered 1.
            cells["A" + row] = r == 0 ? std::string("Пара") : std::to_string(r - 1);
            heights[row] = 30;
        }
}

// Columns B to J 30 wide, the listed cabinet columns 10.
boost::json::object widths(std::initializer_list<const char*> narrow) {
    // Three groups of three columns fill B to J. The second loop overwrites the 30 of the columns
    // it names.
    boost::json::object out;
    for (const char* c : {"B", "C", "D", "E", "F", "G", "H", "I", "J"}) out[c] = 30;
    for (const char* c : narrow) out[c] = 10;
    return out;
}

// The day sheets are for the screen: they keep a spreadsheet program's print defaults.
const boost::json::object ScreenPrint{{"landscape", false}, {"paper", nullptr}, {"fit_to_page", false},
                                      {"title_rows", nullptr}};

// What a day sheet must show before any group is added: numbered bands, merges, widths and print
// settings. Cells and row heights start as empty objects because addBands fills them here and
// addGroup adds to the cells later.
boost::json::object sheetExpect(int bands, boost::json::array merges, boost::json::object columnWidths) {
    boost::json::object sheet{{"cells", boost::json::object{}}, {"row_heights", boost::json::object{}},
                              {"only_listed_cells", true}, {"merges", std::move(merges)},
                              {"column_widths", std::move(columnWidths)}, {"print", ScreenPrint}};
    addBands(sheet, bands);
    return sheet;
}

Row row(std::array<std::string, 2> subject, std::array<std::string, 2> teacher, std::array<std::string, 2> cabinet) {
    return Row{std::move(subject), std::move(teacher), std::move(cabinet)};
}

// A group whose first slots hold every kind of lesson, and the texts its block must show.
Schedule everyKindOfSlot(const std::string& group) {
    // The rows past the sixth stay empty. Day is 1 for every group whatever sheet it goes to, so a
    // sheet named for another day cannot have taken its name from here.
    Schedule s{1, group, std::vector<Row>(SlotsPerDay)};
    s.Table[0] = row({"Математика", "Математика"}, {"Иванов И.И.", "Иванов И.И."}, {"101", "101"});  // whole group
    s.Table[1] = row({"Физика", ""}, {"Петров П.П.", ""}, {"202", ""});                              // A only
    s.Table[2] = row({"", "Химия"}, {"", "Сидоров С.С."}, {"", "303"});                              // B only
    s.Table[3] = row({"Биология", "Черчение"}, {"Орлова О.О.", "Зайцев З.З."}, {"404", "505"});     // A and B differ
    s.Table[4] = row({"Информатика", "Информатика"}, {"Ким К.К.", "Ли Л.Л."}, {"606", "707"});     // double-staffed
    s.Table[5] = row({"Биология", "Черчение"}, {"Орлова О.О.", "Орлова О.О."}, {"404", "404"});     // one teacher, one room
    return s;
}

struct SlotTexts {
    const char* subject;
    const char* teacher;
    const char* cabinet;
};
// Entry i belongs to slot i of everyKindOfSlot, so the two lists change together. A lesson of one
// half is marked (A) or (B), a whole-group lesson is not. A text for B alone starts with a line
// break, which keeps it on the second line. A teacher or room equal in both halves is shown once.
const SlotTexts EveryKindShown[] = {
    {"Математика", "Иванов И.И.", "101"},
    {"Физика (A)", "Петров П.П.", "202"},
    {"\nХимия (B)", "\nСидоров С.С.", "\n303"},
    {"Биология (A)\nЧерчение (B)", "Орлова О.О.\nЗайцев З.З.", "404\n505"},
    {"Информатика", "Ким К.К.\nЛи Л.Л.", "606\n707"},
    {"Биология (A)\nЧерчение (B)", "Орлова О.О.", "404"},
};

// 0 gives A and 9 gives J; the result is one letter, so the index must stay below 26.
std::string column(int index) { return std::string(1, static_cast<char>('A' + index)); }

// The block of the g-th group of a day: caption, column captions and the slots of everyKindOfSlot.
void addGroup(boost::json::object& sheet, int g, const std::string& group) {
    auto& cells = sheet["cells"].as_object();
    // For g = 3, the fourth group, top is 13 * 1 + 1 = 14 and left is 1 + 3 * 0 = 1, so the block
    // starts at B14. For g = 1 it starts at E1.
    const int top = 13 * (g / 3) + 1;
    const int left = 1 + 3 * (g % 3);
    cells[column(left) + std::to_string(top)] = "Группа " + group;
    cells[column(left) + std::to_string(top + 1)] = "Предмет";
    cells[column(left + 1) + std::to_string(top + 1)] = "Преподаватель";
    cells[column(left + 2) + std::to_string(top + 1)] = "Кабинет";
    for (int slot = 0; slot < 6; ++slot) {
        const std::string r = std::to_string(top + 2 + slot);
        cells[column(left) + r] = EveryKindShown[slot].subject;
        cells[column(left + 1) + r] = EveryKindShown[slot].teacher;
        cells[column(left + 2) + r] = EveryKindShown[slot].cabinet;
    }
}

// Every group has the same lessons and differs by name, from Г-1 upwards; a count of 0 gives an
// empty day.
DayList groups(int count) {
    DayList day;
    for (int g = 0; g < count; ++g) day.push_back(everyKindOfSlot("Г-" + std::to_string(g + 1)));
    return day;
}

// WriteXLSX runs with Day already moved on, so Day 2 with index 1 must give Monday-1. The last
// case pairs Saturday with index 0 to show that the number is not worked out from the weekday.
// Group counts from 0 to 4 cover the step from one band to two, and the empty day, which still has
// one band.
TEST_F(Workbooks, DaySheetsShowEveryKindOfSlotInBandsOfThreeGroups) {
    const struct {
        DayType dayAfter;  // the generator's Day once the day was generated
        std::size_t index;
        int groupCount;
        const char* sheet;
        int bands;
        std::initializer_list<const char*> merges;
        std::initializer_list<const char*> narrow;
    } cases[] = {
        {2, 1, 0, "Monday-1", 1, {}, {}},
        {3, 2, 1, "Tuesday-2", 1, {"B1:D1"}, {"D"}},
        {4, 3, 2, "Wednesday-3", 1, {"B1:D1", "E1:G1"}, {"D", "G"}},
        {5, 4, 3, "Thursday-4", 1, {"B1:D1", "E1:G1", "H1:J1"}, {"D", "G", "J"}},
        {6, 5, 4, "Friday-5", 2, {"B1:D1", "E1:G1", "H1:J1", "B14:D14"}, {"D", "G", "J"}},
        // Day 0 follows Saturday; the index is whatever the caller gives.
        {0, 0, 1, "Saturday-0", 1, {"B1:D1"}, {"D"}},
    };
    const fs::path path = dir_ / "week.xlsx";
    CreatedXLSX created = CreateXLSX(path.string());
    ASSERT_TRUE(created.workbook);
    EXPECT_EQ(created.path, path.string());

    boost::json::array order{"Init"};
    boost::json::object checks;
    checks["Init"] = boost::json::object{{"cells", boost::json::object{}}, {"only_listed_cells", true},
                                         {"merges", boost::json::array{}}};
    for (const auto& c : cases) {
        // The sheets of all cases gather in one workbook, while the generator is new each time
        // with only Day set.
        Generator generator;
        generator.Day = c.dayAfter;
        const DayList day = groups(c.groupCount);
        // The call answers an error code, so false means that the sheet was written.
        EXPECT_FALSE(generator.WriteXLSX(*created.workbook, created.path, day, c.index)) << c.sheet;

        boost::json::array merges;
        for (const char* m : c.merges) merges.emplace_back(m);
        boost::json::object widthsWanted = widths(c.narrow);
        boost::json::object sheet = sheetExpect(c.bands, std::move(merges), std::move(widthsWanted));
        for (int g = 0; g < c.groupCount; ++g) addGroup(sheet, g, day[g].Group);
        order.emplace_back(c.sheet);
        checks[c.sheet] = std::move(sheet);
    }
    EXPECT_EQ(check(path, {{"sheets", order}, {"checks", checks}}), "");
}

// The same Day and index give the same sheet name, Monday-1, whatever groups are passed. The
// refusal must leave both the workbook in memory and the disk as they were.
TEST_F(Workbooks, ASheetNameUsedBeforeIsRefusedAndNothingIsSaved) {
    const fs::path path = dir_ / "week.xlsx";
    CreatedXLSX created = CreateXLSX(path.string());
    ASSERT_TRUE(created.workbook);
    Generator generator;
    generator.Day = 2;
    ASSERT_FALSE(generator.WriteXLSX(*created.workbook, created.path, groups(1), 1));
    // With the file gone, a save during the refused call would show as a new file.
    fs::remove(path);

    EXPECT_EQ(generator.WriteXLSX(*created.workbook, created.path, groups(2), 1), WorkbookError::SheetNameUsed);
    EXPECT_FALSE(fs::exists(path)) << "a refused sheet saved the workbook";
    EXPECT_EQ(created.workbook->sheets.size(), 2u);

    // The workbook goes on: the next day still gets its sheet, and the file has both.
    generator.Day = 3;
    // The file was removed above, so this save must write the earlier sheets again from the
    // workbook in memory. An empty day still gets its sheet.
    EXPECT_FALSE(generator.WriteXLSX(*created.workbook, created.path, groups(0), 2));
    EXPECT_EQ(check(path, {{"sheets", names({"Init", "Monday-1", "Tuesday-2"})}}), "");
}

// CreateXLSX saves at once, so a path that cannot be written shows up before any day is added. The
// answer then is no workbook and an empty path, and the missing folder is not created.
TEST_F(Workbooks, ANewWorkbookIsSavedAtOnceWithItsInitSheet) {
    const struct {
        const char* what;
        fs::path path;
        bool created;
    } cases[] = {
        {"a writable folder", dir_ / "new.xlsx", true},
        {"a missing folder", dir_ / "missing" / "new.xlsx", false},
    };
    for (const auto& c : cases) {
        const CreatedXLSX created = CreateXLSX(c.path.string());
        EXPECT_EQ(created.workbook.has_value(), c.created) << c.what;
        EXPECT_EQ(created.path, c.created ? c.path.string() : "") << c.what;
        EXPECT_EQ(fs::exists(c.path), c.created) << c.what;
        if (c.created) {
            EXPECT_EQ(check(c.path, {{"sheets", names({"Init"})}}), "") << c.what;
        }
    }
    // A failed save leaves no half-built file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "only new.xlsx";
}

// ---- Template ----------------------------------------------------------------------------

Generator college(DayType day, bool debug) {
    // The names are listed unsorted, while the sheets show them sorted, with БД-11 first. Four
    // groups are enough to need a second band.
    GroupMap groupMap;
    for (const char* name : {"ИС-21", "ИС-22", "БД-11", "ЭК-31"}) {
        Group group{name, 25, {}};
        group.Subjects["ОАиП"] = fixtures::lesson("ОАиП", "Кузнецов А.И.", 2, 6, 5);
        group.Subjects["Ин. яз."] = fixtures::lesson("Ин. яз.", "Соколова М.А.", 1, 4, 3);
        groupMap[name] = group;
    }
    TeacherMap teachers;
    teachers["Кузнецов А.И."] = {"Кузнецов А.И.", {{"204", true}, {"205", true}}};
    teachers["Соколова М.А."] = {"Соколова М.А.", {{"105", false}}};
    Generator g = NewGenerator(groupMap, teachers);
    // Set after NewGenerator, so that the week can start on any day and not just on the one it
    // chose.
    g.Day = day;
    g.Debug = debug;
    return g;
}

// Runs `body` with the working directory set to `dir`.
template <class Body>
void inDirectory(const fs::path& dir, Body&& body) {
    // The working directory belongs to the whole process, so it has to be put back for the cases
    // that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    body();
    fs::current_path(before);
}

// Template looks for output/ under the working directory, so each case runs in a folder of its
// own. It works on a const generator and must answer the same week with or without a file. The
// sheets follow the order of generation from the start day, while the answer is indexed by
// weekday, with Sunday at 0.
TEST_F(Workbooks, TemplateWritesOneSheetPerDayInGenerationOrderOnlyWithDebug) {
    const struct {
        const char* what;
        DayType start;
        bool debug;
        bool outputFolder;
        std::initializer_list<const char*> sheets;  // empty: no file at all
    } cases[] = {
        {"from Monday", 1, true, true,
         {"Init", "Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5", "Saturday-6", "Sunday-0"}},
        {"from Thursday", 4, true, true,
         {"Init", "Thursday-4", "Friday-5", "Saturday-6", "Sunday-0", "Monday-1", "Tuesday-2", "Wednesday-3"}},
        {"without Debug", 1, false, true, {}},
        {"without an output folder", 1, true, false, {}},
    };
    for (const auto& c : cases) {
        const fs::path work = dir_ / c.what;
        fs::create_directories(work);
        if (c.outputFolder) fs::create_directory(work / "output");
        const Generator source = college(c.start, c.debug);
        // The packed state before the call; comparing it afterwards shows that no counter or day
        // moved in the source.
        const std::string before = packJSON(source);

        random::seed(7);
        WeekList week;
        inDirectory(work, [&] { week = source.Template(); });
        // the same week as generating on a copy, entry d holding day d
        Generator copy = source;
        // The same seed again, so that copy draws the same random numbers as Template did.
        random::seed(7);
        WeekList expected(7);
        // From Thursday, with start = 4, i = 0 fills entry 4, i = 3 fills entry 0 for Sunday and i
        // = 6 fills entry 3.
        for (int i = 0; i < 7; ++i) expected[(c.start + i) % 7] = copy.Generate();
        EXPECT_EQ(weekJSON(week), weekJSON(expected)) << c.what;
        EXPECT_EQ(packJSON(source), before) << c.what << ": the source generator changed";

        const fs::path file = work / "output" / "template.xlsx";
        const std::size_t entries = std::distance(fs::recursive_directory_iterator(work), fs::recursive_directory_iterator());
        // Without Debug only the output folder itself is counted. Without that folder the count
        // must be 0, so Template may not create it.
        if (c.sheets.size() == 0) {
            EXPECT_EQ(entries, c.outputFolder ? 1u : 0u) << c.what << ": something was written";
            continue;
        }
        EXPECT_EQ(entries, 2u) << c.what << ": output/ and template.xlsx only";
        // Each day's sheet holds that day's groups, in the day's order.
        boost::json::object checks;
        for (DayType d = 0; d < 7; ++d) {
            boost::json::object cells;
            for (std::size_t g = 0; g < week[d].size(); ++g)
                cells[column(1 + 3 * static_cast<int>(g % 3)) + std::to_string(13 * (g / 3) + 1)] =
                    "Группа " + week[d][g].Group;
            // Weekday and number are the same here, as in Monday-1 and Sunday-0. Only the group
            // captions are listed, not the lessons or the layout.
            checks[daySheetName(d, d)] = boost::json::object{{"cells", cells}};
        }
        boost::json::array order;
        for (const char* s : c.sheets) order.emplace_back(s);
        EXPECT_EQ(check(file, {{"sheets", order}, {"checks", checks}}), "") << c.what;
    }
}

// Both calls start from one const generator, so with equal seeds they must agree; lessons used up
// by the first call would change the second.
TEST_F(Workbooks, TemplateTwiceGivesTheSameWeekFromTheSameState) {
    const Generator source = college(1, false);
    random::seed(11);
    const std::string first = weekJSON(source.Template());
    random::seed(11);
    const std::string second = weekJSON(source.Template());
    EXPECT_EQ(first, second);
    // and the lessons were placed: the counters consumed lived in the copies only
    EXPECT_NE(first.find("ОАиП"), std::string::npos);
}

// ---- a week sent back ----------------------------------------------------------------------

TEST_F(Workbooks, AGeneratedWeekReadBackGivesMondayToSaturday) {
    // Starts on Monday, so the generated list already has the posted order, Monday first and
    // Sunday last.
    Generator g = college(1, false);
    random::seed(3);
    WeekList week;
    for (int i = 0; i < 7; ++i) week.push_back(g.Generate());
    const std::string text = weekJSON(week);
    std::string error;
    auto read = PostedWeek::parse(text, error);
    ASSERT_TRUE(read) << error;
    WeekList days(7);
    for (std::size_t d = 0; d < 7; ++d) ASSERT_TRUE(read->day(d, days[d])) << d;
    EXPECT_EQ(weekJSON(days), weekJSON(week));

    std::string bytes;
    // The week is moved in and must not be used afterwards. The workbook comes back in bytes; the
    // folder is for scratch files.
    ASSERT_FALSE(postedWeekWorkbook(std::move(read), dir_.string(), bytes));
    const fs::path path = root_ / "week.xlsx";
    std::ofstream(path, std::ios::binary) << bytes;
    boost::json::object checks;
    // The groups come sorted by name, and the fourth starts the second band at B14.
    checks["Friday-5"] = boost::json::object{{"cells", boost::json::object{{"B1", "Группа БД-11"}, {"E1", "Группа ИС-21"},
                                                                          {"H1", "Группа ИС-22"}, {"B14", "Группа ЭК-31"}}},
                                             {"merges", names({"B1:D1", "E1:G1", "H1:J1", "B14:D14"})}};
    // A posted week gives neither an Init sheet nor one for Sunday.
    EXPECT_EQ(check(path, {{"sheets", names({"Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5",
                                             "Saturday-6"})},
                           {"checks", checks}}),
              "");
}

// The download route's path: the posted text, a day at a time, into sheets laid out in every
// detail (cells, merges, heights, widths) as the generator's own day sheets.
TEST_F(Workbooks, APostedWeekGivesTheSheetsOfTheWholeWeekLaidOutAtOnce) {
    // Entry d describes day d of the posted list, which starts with Monday. A day without groups
    // still expects one numbered band.
    const struct {
        const char* sheet;
        int groupCount;
        int bands;
        std::initializer_list<const char*> merges;
        std::initializer_list<const char*> narrow;
    } days[] = {
        {"Monday-1", 1, 1, {"B1:D1"}, {"D"}},
        {"Tuesday-2", 4, 2, {"B1:D1", "E1:G1", "H1:J1", "B14:D14"}, {"D", "G", "J"}},
        {"Wednesday-3", 0, 1, {}, {}},
        {"Thursday-4", 0, 1, {}, {}},
        {"Friday-5", 3, 1, {"B1:D1", "E1:G1", "H1:J1"}, {"D", "G", "J"}},
        {"Saturday-6", 2, 1, {"B1:D1", "E1:G1"}, {"D", "G"}},
    };
    WeekList week(7);
    boost::json::array order;
    boost::json::object checks;
    for (std::size_t d = 0; d < 6; ++d) {
        const auto& c = days[d];
        if (c.groupCount > 0) week[d] = groups(c.groupCount);
        boost::json::array merges;
        for (const char* m : c.merges) merges.emplace_back(m);
        boost::json::object sheet = sheetExpect(c.bands, std::move(merges), widths(c.narrow));
        for (int g = 0; g < c.groupCount; ++g) addGroup(sheet, g, week[d][g].Group);
        order.emplace_back(c.sheet);
        checks[c.sheet] = std::move(sheet);
    }
    week[6] = groups(2);  // Sunday: not a sheet
    std::string text = weekJSON(week);
    // The writer gives null for a day without groups; a client may send an empty array too.
    const std::size_t third = text.find(",null,");
    ASSERT_NE(third, std::string::npos);
    // Monday and Tuesday have groups, so the first match is Wednesday. The six characters replaced
    // include both commas, which the new text puts back. Thursday stays null, so both ways of
    // sending an empty day are tried.
    text.replace(third, 6, ",[],");

    std::string problem;
    auto posted = PostedWeek::parse(text, problem);
    ASSERT_TRUE(posted) << problem;
    std::string bytes;
    ASSERT_FALSE(postedWeekWorkbook(std::move(posted), dir_.string(), bytes));
    EXPECT_TRUE(fs::is_empty(dir_)) << "a scratch file was left";
    const fs::path file = root_ / "posted.xlsx";
    std::ofstream(file, std::ios::binary) << bytes;
    const boost::json::object expectations{{"sheets", order}, {"checks", checks}};
    EXPECT_EQ(check(file, expectations), "");
}

// A posted week is anyone's text: what XML cannot hold (U+FFFE, U+FFFF, control characters) is left
// out of the cells, so the workbook still opens.
TEST_F(Workbooks, APostedWeekWithTextsXmlCannotHoldStillOpens) {
    // In a raw string the backslashes stay, so these are JSON escapes that the parser turns into
    // the characters.
    const std::string row = R"({"Subject":["\u0000Матем.\ufffe",""],"Teacher":["Ив\u0001анова",""],"Cabinet":["101\uffff",""]})";
    std::string table = "[" + row;
    for (int i = 1; i < 11; ++i) table += "," + row;
    const std::string text = R"([null,[{"Day":2,"Group":"ИС\u000b-21","Table":)" + table + "]}],null,null,null,null,null]";
    std::string problem;
    auto posted = PostedWeek::parse(text, problem);
    ASSERT_TRUE(posted) << problem;
    std::string bytes;
    ASSERT_FALSE(postedWeekWorkbook(std::move(posted), dir_.string(), bytes));
    const fs::path file = root_ / "posted.xlsx";
    std::ofstream(file, std::ios::binary) << bytes;
    // The characters that XML refuses vanish and their neighbours close up. Half B is empty, so
    // the subject gets (A); row 3 is the first slot.
    const boost::json::object tuesday{
        {"cells", boost::json::object{{"B1", "Группа ИС-21"}, {"B3", "Матем. (A)"}, {"C3", "Иванова"}, {"D3", "101"}}}};
    const boost::json::array sheets{"Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5", "Saturday-6"};
    EXPECT_EQ(check(file, {{"sheets", sheets}, {"checks", {{"Tuesday-2", tuesday}}}}), "");
}

TEST(PostedWeek, TextsWithBracketsQuotesAndEscapesComeThroughWhole) {
    // These texts hold the signs that separate days and rows. The teacher ends in an escaped
    // backslash: a scan that took the quote after it for an escaped one would run on past the end
    // of the string.
    const std::string row = R"({"Subject":["a],[b","{\"c\"}"],"Teacher":["\u0416 \\",""],"Cabinet":["",""]})";
    std::string table = "[" + row;
    for (int i = 1; i < 11; ++i) table += "," + row;
    const std::string text = R"([null,[{"Day":2,"Group":"]]}},","Table":)" + table + "]}],null,null,null,null,null]";
    std::string problem;
    const auto posted = PostedWeek::parse(text, problem);
    ASSERT_TRUE(posted) << problem;
    DayList monday, tuesday;
    // A null day is still a day: the call succeeds and gives an empty list.
    ASSERT_TRUE(posted->day(0, monday));
    ASSERT_TRUE(posted->day(1, tuesday));
    EXPECT_TRUE(monday.empty());
    ASSERT_EQ(tuesday.size(), 1u);
    EXPECT_EQ(tuesday[0].Day, 2);
    EXPECT_EQ(tuesday[0].Group, "]]}},");
    const Row expected{{"a],[b", "{\"c\"}"}, {"Ж \\", ""}, {"", ""}};
    for (const Row& r : tuesday[0].Table) {
        EXPECT_EQ(r.Subject, expected.Subject);
        EXPECT_EQ(r.Teacher, expected.Teacher);
    }
    // The list starts with an entry to show that day() clears it even when the index is past the
    // last day.
    DayList beyond{Schedule{}};
    EXPECT_FALSE(posted->day(7, beyond));
    EXPECT_TRUE(beyond.empty());
}

// Names are compared without regard to case, so INIT clashes with Init. Length is counted in
// characters, not bytes, and 31 still pass. Apostrophes around a name are refused, while one
// inside it is allowed.
TEST(WorkbookModel, RefusesSheetNamesThatSpreadsheetsRefuse) {
    std::string cyrillic31;
    for (int i = 0; i < 31; ++i) cyrillic31 += "Я";
    const struct {
        std::string name;
        std::error_code error;
    } cases[] = {
        {"Monday-1", {}},
        {cyrillic31, {}},  // 31 characters, 62 bytes
        {"INIT", WorkbookError::SheetNameUsed},
        {"", WorkbookError::SheetNameInvalid},
        {std::string(32, 'x'), WorkbookError::SheetNameInvalid},
        {"a/b", WorkbookError::SheetNameInvalid},
        {"a[1]", WorkbookError::SheetNameInvalid},
        {"'quoted'", WorkbookError::SheetNameInvalid},
        {"a\xEF\xBF\xBE", WorkbookError::SheetNameInvalid},  // U+FFFE: no XML holds it
        {"a\xFF", WorkbookError::SheetNameInvalid},           // not UTF-8
        {"it's", {}},
    };
    for (const auto& c : cases) {
        Workbook book;
        Sheet* sheet = nullptr;
        ASSERT_FALSE(book.addSheet("Init", sheet));
        EXPECT_EQ(book.addSheet(c.name, sheet), c.error) << c.name;
        EXPECT_EQ(book.sheets.size(), c.error ? 1u : 2u) << c.name;
        if (!c.error) {
            EXPECT_EQ(sheet->Name, c.name);
        }
    }
}

// Each case is a body and the exact message it must give. The text as a whole must be JSON before
// anything else is reported; then come the seven days, the timetables of a day and the rows of a
// table. Messages count days, timetables and rows from 1.
TEST(PostedWeek, SaysWhatIsWrongWithABody) {
    const std::string row = R"({"Subject":["",""],"Teacher":["",""],"Cabinet":["",""]})";
    // 11 rows, the first as given.
    const auto tableWith = [&](const std::string& first) {
        std::string table = "[" + first;
        for (int i = 1; i < 11; ++i) table += "," + row;
        return table + "]";
    };
    const std::string table = tableWith(row);
    const std::string good = R"({"Day":1,"Group":"ИС-22","Table":)" + table + "}";
    // One timetable with the given first row and ten good ones, so an error in it is reported for
    // row 1.
    const auto withRow = [&](const std::string& first) {
        return R"([{"Day":1,"Group":"x","Table":)" + tableWith(first) + "}]";
    };
    // Puts the given text in Monday's place, so errors in it are reported as day 1.
    const auto week = [](const std::string& monday) { return "[" + monday + ",null,null,null,null,null,null]"; };
    // Member names are matched in any letter case: day, group and table are accepted. A number
    // must be written as an integer, so 1.0 is refused, and 18446744073709551615 tries a value too
    // big for a signed 64-bit integer. Unknown members are ignored, yet must be valid JSON. The
    // Extra arrays sit inside three levels, so 20 more make 23 levels, which pass, and 40 more
    // make 43, which are refused.
    const struct {
        std::string body;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {week("[" + good + "]"), nullptr},
        {week("null"), nullptr},
        {R"([null,null,null,null,null,null,[{"day":0,"group":"x","table":)" + table + "}]]", nullptr},
        {"[null,null", "body is not JSON"},
        {"{}", "body is not a week: an array of 7 days is expected"},
        {"[null,null,null,null,null,null]", "body is not a week: an array of 7 days is expected"},
        {week("{}"), "day 1: null or an array of group timetables is expected"},
        {week("[5]"), "day 1, timetable 1: an object with \"Day\", \"Group\" and \"Table\" is expected"},
        {week(R"([{"Group":"x","Table":[]}])"), "day 1, timetable 1: \"Day\" must be a number from 0 to 6"},
        {week(R"([{"Day":7,"Group":"x","Table":[]}])"), "day 1, timetable 1: \"Day\" must be a number from 0 to 6"},
        {week(R"([{"Day":1.0,"Group":"x","Table":[]}])"), "day 1, timetable 1: \"Day\" must be a number from 0 to 6"},
        {week(R"([{"Day":-1,"Group":"x","Table":[]}])"), "day 1, timetable 1: \"Day\" must be a number from 0 to 6"},
        {week(R"([{"Day":18446744073709551615,"Group":"x","Table":[]}])"),
         "day 1, timetable 1: \"Day\" must be a number from 0 to 6"},
        {week(R"([{"Day":1,"Group":5,"Table":[]}])"), "day 1, timetable 1: \"Group\" must be a string"},
        {week(R"([{"Day":1,"Group":"x","Table":[]}])"), "day 1, timetable 1: \"Table\" must be an array of 11 rows"},
        {week("[" + good + "," + R"({"Day":1,"Group":"y","Table":)" + table.substr(0, table.size() - 1) + ",null]}]"),
         "day 1, timetable 2: \"Table\" must be an array of 11 rows"},
        {week(withRow("5")),
         "day 1, timetable 1, row 1: an object with \"Subject\", \"Teacher\" and \"Cabinet\" is expected"},
        {week(withRow(R"({"Subject":["",""],"Teacher":["a"],"Cabinet":["",""]})")),
         "day 1, timetable 1, row 1: \"Teacher\" must be an array of two strings"},
        {week(withRow(R"({"Subject":["",""],"Teacher":["",""]})")),
         "day 1, timetable 1, row 1: \"Cabinet\" must be an array of two strings"},
        {week(withRow(R"({"SUBJECT":["a",null],"Teacher":["",""],"Cabinet":["",""]})")),
         "day 1, timetable 1, row 1: \"Subject\" must be an array of two strings"},
        // The days are found in the text without a tree of the whole: brackets, commas and quotes
        // inside strings, blanks anywhere, and nesting in ignored members do not move them.
        {" \n[ null ,null,\tnull,null,null,null,null ]\r\n", nullptr},
        {week("[" + good.substr(0, good.size() - 1) + R"(,"Note":"],[\"{\\","Extra":[[{"a":[1,{}]}],"]"]}])"), nullptr},
        {R"([null,null,null,null,null,"],[",null])", "day 6: null or an array of group timetables is expected"},
        {"[null,null,null,null,null,null,null,null]", "body is not a week: an array of 7 days is expected"},
        {"[]", "body is not a week: an array of 7 days is expected"},
        {R"("[null,null,null,null,null,null,null]")", "body is not a week: an array of 7 days is expected"},
        // The whole text must be JSON before anything else is said about it.
        {"[null,null,null,null,null,null,null] x", "body is not JSON"},
        {"[null,null,null,null,null,null,null,]", "body is not JSON"},
        {"[{},null,null,null,null,null,null", "body is not JSON"},
        {"[3,null,null,null,null,null,null]]", "body is not JSON"},
        {week("[\"\xff\"]"), "body is not JSON"},
        {week("[" + good.substr(0, good.size() - 1) + R"(,"Extra":)" + std::string(20, '[') + std::string(20, ']') + "}]"),
         nullptr},
        {week("[" + good.substr(0, good.size() - 1) + R"(,"Extra":)" + std::string(40, '[') + std::string(40, ']') + "}]"),
         "body is not JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto read = PostedWeek::parse(c.body, error);
        if (!c.error) {
            EXPECT_TRUE(read) << c.body << ": " << error;
            continue;
        }
        EXPECT_FALSE(read) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
    }
}

}  // namespace
