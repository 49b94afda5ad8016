// Where the workbook writer puts its files: only in folders of its own, made with a random name
// and mode 0700, never at a name that another local user could guess and plant a link at; the
// library's own scratch files go there too, and nothing is left behind. Folders are watched with
// inotify, so that files made and removed during a save are seen as well.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "schedule/formats/json_form.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/generator.hpp"
#include "schedule/legacy/xlsx.hpp"
#include "schedule_fixtures.hpp"
#include "workbook/private_folder.hpp"

using namespace schedule;
using namespace workbook;
namespace fs = std::filesystem;

namespace {

// check() runs this interpreter by its full path, so PATH has no say in which one is used.
const std::string Python = "/usr/bin/python3";
const std::string Checker = std::string(TIMETABLE_SOURCE_DIR) + "/tests/xlsx/check_workbook.py";
// The content of the victim file. Anything written through a planted link would change it.
const std::string Precious = "kept as it was\n";

// Reads bytes as they are. A file that cannot be opened gives an empty string, which differs from
// Precious, so a deleted victim file is noticed as well.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every entry made in the watched folders (not below them), in order: "folder/name" and whether it
// was a folder. A rename into a folder counts as making the name.
class Creations {
public:
    // Watching starts here, so the object must be made before the save and after the test's own
    // set-up, whose files would otherwise be counted. Non-blocking mode lets take() stop when no
    // event is waiting.
    explicit Creations(const std::vector<fs::path>& folders) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The watch descriptor is the key, because an event carries only that number and the bare
        // name.
        for (const fs::path& folder : folders) names_[::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO)] = folder;
    }
    ~Creations() { ::close(fd_); }

    struct Entry {
        fs::path path;
        bool folder;
    };
    // Empties the queue: a second call returns only what was made since the first. The read ends
    // with an error once nothing is left, and that ends the loop.
    std::vector<Entry> take() {
        std::vector<Entry> entries;
        // Aligned for inotify_event, since the bytes are read through a pointer to that type.
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events without a name are not about an entry in the folder and are passed over.
                if (event->len > 0) entries.push_back({names_[event->wd] / event->name, (event->mask & IN_ISDIR) != 0});
                // Records differ in length: len counts the name with its padding, so the next
                // record starts right after it.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return entries;
    }

private:
    int fd_;
    std::map<int, fs::path> names_;
};

class ScratchFiles : public ::testing::Test {
protected:
    // The folder is made and the variables are saved before a test points TMPDIR elsewhere, which
    // would also move temp_directory_path().
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "xlsx-scratch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            const char* value = std::getenv(name);
            // Keeps unset apart from empty, so that TearDown can remove a variable that was not
            // there before.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        victim_ = root_ / "victim.txt";
        std::ofstream(victim_) << Precious;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // Takes the planted links away without following them.
        fs::remove_all(root_);
    }

    fs::path folder(const std::string& name) {
        fs::create_directories(root_ / name);
        return root_ / name;
    }

    // Links at `names` in `where`, all to the victim file.
    void plant(const fs::path& where, const std::vector<std::string>& names) {
        for (const std::string& name : names) fs::create_symlink(victim_, where / name);
    }

    // The names the writer built its files under before: beside the target, from the process id
    // and a counter that starts at 1.
    static std::vector<std::string> oldNames(const std::string& base) {
        // The counter runs on within one process, so earlier saves may have moved it; 64 names
        // leave room for that. The process id is the test's own, as the writer runs in the same
        // process.
        std::vector<std::string> names;
        for (int n = 1; n <= 64; ++n)
            names.push_back("." + base + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
        return names;
    }

    // Returns an empty string for a good workbook and otherwise what the checker printed, so that
    // a comparison with "" shows the reason. Both helper files lie in root_ itself, outside the
    // folders the tests watch.
    std::string check(const fs::path& workbook, const std::string& expectations) {
        const fs::path file = root_ / "expect.json", out = root_ / "check.out";
        std::ofstream(file) << expectations;
        const std::string command =
            Python + " " + Checker + " '" + workbook.string() + "' '" + file.string() + "' > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string printed = slurp(out);
        fs::remove(file);
        fs::remove(out);
        if (status == 0) return "";
        // A checker that fails without a word must still not look like success.
        return printed.empty() ? "checker failed with status " + std::to_string(status) : printed;
    }

    fs::path root_;
    fs::path victim_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Two folders with the same parent and prefix live at once, so their names have to differ in the
// random part.
TEST_F(ScratchFiles, APrivateFolderIsTheOwnersAloneAndGoesWithWhatIsInIt) {
    const fs::path parent = folder("parent");
    std::error_code error;
    auto first = PrivateFolder::make(parent.string(), "book-", error);
    auto second = PrivateFolder::make(parent.string(), "book-", error);
    ASSERT_TRUE(first && second) << error.message();
    EXPECT_NE(first->path(), second->path()) << "two folders under one name";
    struct stat status{};
    ASSERT_EQ(::stat(first->path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask takes in the set-id and sticky bits too, so the mode must be 0700 and nothing more.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(fs::path(first->path()).parent_path(), parent);
    EXPECT_EQ(fs::path(first->path()).filename().string().rfind("book-", 0), 0u);

    std::ofstream(first->file("a.xlsx")) << "x";
    std::ofstream(first->file("b.tmp")) << "y";
    // A link inside is removed, not followed.
    fs::create_symlink(victim_, first->file("link"));
    // Copied out, as the object that knows the path is gone after reset().
    const std::string firstPath = first->path();
    first.reset();
    second.reset();
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::is_empty(parent));
    EXPECT_TRUE(slurp(victim_) == Precious);

    // A missing parent is reported and not created.
    EXPECT_FALSE(PrivateFolder::make((parent / "missing").string(), "book-", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// Links are planted at the target itself and at 64 guessable names beside it. A writer that opened
// one of them would change the victim file; a rename onto the target replaces the link and leaves
// alone what it points to.
TEST_F(ScratchFiles, TheDebugWorkbookIsNeverWrittenThroughALinkInOutput) {
    const fs::path work = folder("work");
    const fs::path output = folder("work/output");
    plant(output, oldNames("template.xlsx"));
    plant(output, {"template.xlsx"});
    // The library's scratch files: nothing of it in the folders named by the environment.
    const fs::path tmp = folder("tmp"), temp = folder("temp"), tmpdir = folder("tmpdir");
    ::setenv("TMP", tmp.c_str(), 1);
    ::setenv("TEMP", temp.c_str(), 1);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);

    GroupMap groups;
    Group group{"ИС-21", 25, {}};
    group.Subjects["ОАиП"] = fixtures::lesson("ОАиП", "Кузнецов А.И.", 2, 6, 5);
    groups[group.Name] = group;
    TeacherMap teachers;
    teachers["Кузнецов А.И."] = {"Кузнецов А.И.", {{"204", true}}};
    Generator generator = NewGenerator(groups, teachers);
    generator.Day = 1;
    generator.Debug = true;

    // Made after the links are planted, so that only the writer's own entries are counted.
    Creations made({output, tmp, temp, tmpdir});
    const fs::path before = fs::current_path();
    // The workbook goes to output/ under the working directory, which has to be the test's folder
    // during the call.
    fs::current_path(work);
    (void)generator.Template();
    fs::current_path(before);

    EXPECT_TRUE(slurp(victim_) == Precious) << "a planted link was written through";
    const fs::path book = output / "template.xlsx";
    ASSERT_FALSE(fs::is_symlink(book)) << "the link at the target is still there";
    EXPECT_EQ(check(book, R"({"sheets": ["Init", "Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4",
                                         "Friday-5", "Saturday-6", "Sunday-0"]})"),
              "");
    // Eight saves: each made one folder of its own in output/ and renamed the workbook out of it.
    std::size_t folders = 0, renamed = 0;
    // The watch does not reach into the private folders. A file built there is seen only when it
    // is renamed into output/ under its final name; one that shows up under another name was made
    // in output/ directly.
    for (const auto& entry : made.take()) {
        EXPECT_EQ(entry.path.parent_path(), output) << entry.path << ": made outside output/";
        if (entry.folder) ++folders;
        else if (entry.path == book) ++renamed;
        else ADD_FAILURE() << entry.path << ": a file made in output/ itself";
    }
    EXPECT_EQ(folders, 8u);
    EXPECT_EQ(renamed, 8u);
    // Nothing left but the workbook and the links, which still point where they did.
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(output)) {
        ++left;
        if (entry.path() != book) {
            EXPECT_TRUE(entry.is_symlink()) << entry.path();
        }
    }
    // 64 links with old names plus the workbook make 65. The link planted at template.xlsx is not
    // counted apart, because the workbook took its place.
    EXPECT_EQ(left, oldNames("template.xlsx").size() + 1);
}

TEST_F(ScratchFiles, APostedWeeksWorkbookIsBuiltInAPrivateFolderAndNothingIsLeft) {
    const fs::path tmp = folder("tmp"), temp = folder("temp"), scratch = folder("scratch");
    ::setenv("TMP", tmp.c_str(), 1);
    ::setenv("TEMP", temp.c_str(), 1);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // With all three variables set, TMPDIR is the one that counts.
    EXPECT_EQ(scratchParent(), scratch.string());

    const std::string row = R"({"Subject":["Физика",""],"Teacher":["Петров П.П.",""],"Cabinet":["202",""]})";
    std::string table = "[" + row;
    // One row is already in the table, so ten more make eleven.
    for (int i = 1; i < 11; ++i) table += "," + row;
    // The outer list has seven entries; the first holds a single group and the others are null.
    const std::string body = R"([[{"Day":1,"Group":"ИС-21","Table":)" + table + "]}],null,null,null,null,null,null]";

    const struct {
        const char* what;
        std::string body;
        std::error_code error;
    } cases[] = {
        {"a week", body, {}},
        {"a cell too long", R"([[{"Day":1,"Group":")" + std::string(40000, 'x') + R"(","Table":)" + table +
                                "]}],null,null,null,null,null,null]",
         WorkbookError::CellTextTooLong},
    };
    for (const auto& c : cases) {
        // Watched anew for each case, so entries of the previous one are not counted again.
        Creations made({tmp, temp, scratch});
        std::string problem;
        auto week = PostedWeek::parse(c.body, problem);
        ASSERT_TRUE(week) << problem;
        std::string bytes;
        EXPECT_EQ(postedWeekWorkbook(std::move(week), scratchParent(), bytes), c.error) << c.what;
        const auto entries = made.take();
        // ASSERT, because entries[0] is read next. The library's own scratch files would show as
        // further entries if they were made beside the private folder and not in it.
        ASSERT_EQ(entries.size(), 1u) << c.what << ": one folder and nothing else";
        EXPECT_TRUE(entries[0].folder) << c.what;
        EXPECT_EQ(entries[0].path.parent_path(), scratch) << c.what;
        EXPECT_TRUE(fs::is_empty(scratch)) << c.what << ": left behind";
        if (!c.error) {
            const fs::path file = root_ / "posted.xlsx";
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete when the checker opens it.
            std::ofstream(file, std::ios::binary) << bytes;
            EXPECT_EQ(check(file, R"json({"sheets": ["Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4", "Friday-5",
                                                 "Saturday-6"],
                                      "checks": {"Monday-1": {"cells": {"B1": "Группа ИС-21", "B3": "Физика (A)",
                                                                        "C13": "Петров П.П.", "D13": "202"}}}})json"),
                      "");
        }
    }
}

// Without a private folder the writer has to give up: building the file in some other place would
// bring back names and modes that others can reach.
TEST_F(ScratchFiles, AFolderThatCannotBeMadeIsAnErrorNotAFallback) {
    std::string problem;
    // Seven empty entries are a valid week, so the only thing that can fail below is the folder.
    auto week = PostedWeek::parse("[null,null,null,null,null,null,null]", problem);
    ASSERT_TRUE(week) << problem;
    std::string bytes;
    EXPECT_EQ(postedWeekWorkbook(std::move(week), (root_ / "missing").string(), bytes),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(bytes.empty());

    Workbook workbook;
    Sheet* sheet = nullptr;
    ASSERT_FALSE(workbook.addSheet("Init", sheet));
    // The same rule for a save to a path: the missing parent folder is reported and not made.
    EXPECT_EQ(saveWorkbook(workbook, (root_ / "missing" / "book.xlsx").string()), std::errc::no_such_file_or_directory);
}

}  // namespace
