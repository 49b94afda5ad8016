// Whole-file reading and writing for the generator's input files and dumps.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "schedule/formats/files.hpp"

using namespace schedule;

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "schedule_files_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

unsigned permissions(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

}  // namespace

TEST(ReadFile, WholeContentAcrossReadChunks) {
    const TempDir dir;
    // Larger than one 1 MiB read and not a multiple of it, with NUL bytes inside.
    std::string content;
    for (std::size_t i = 0; i < (5u << 19) + 7; ++i) content += static_cast<char>(i * 7 % 251);
    ASSERT_FALSE(writeFile(dir / "big", content));
    EXPECT_EQ(readFile(dir / "big"), content);
    ASSERT_FALSE(writeFile(dir / "exact", content.substr(0, 1u << 20)));
    EXPECT_EQ(readFile(dir / "exact"), content.substr(0, 1u << 20));
    ASSERT_FALSE(writeFile(dir / "small", content.substr(0, 4097)));
    EXPECT_EQ(readFile(dir / "small"), content.substr(0, 4097));
}

TEST(ReadFile, TheReportedSizeIsOnlyAHint) {
    // Files under /proc report a size of 0 and still have content.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile("/proc/self/cmdline"), expected);
}

TEST(ReadFile, UnreadableGivesEmptyText) {
    const TempDir dir;
    ASSERT_FALSE(writeFile(dir / "empty", ""));
    EXPECT_EQ(readFile(dir / "empty"), "");
    EXPECT_EQ(readFile(dir / "missing"), "");
    EXPECT_EQ(readFile(dir / ""), "");  // the directory itself
    // A device is no file to read whole: /dev/zero would never end.
    EXPECT_EQ(readFile("/dev/zero"), "");
}

TEST(WriteFile, CreatesWithModeAllowedByTheUmask) {
    const TempDir dir;
    struct Case {
        mode_t umask;
        unsigned expected;
    };
    const mode_t saved = ::umask(0);
    for (const Case c : {Case{0, 0666}, Case{022, 0644}, Case{027, 0640}}) {
        ::umask(c.umask);
        const std::string path = dir / ("mode" + std::to_string(c.umask));
        EXPECT_FALSE(writeFile(path, "x"));
        EXPECT_EQ(permissions(path), c.expected) << std::oct << c.umask;
    }
    ::umask(saved);
}

TEST(WriteFile, TruncatesAnExistingFile) {
    const TempDir dir;
    ASSERT_FALSE(writeFile(dir / "f", "a longer first text"));
    ASSERT_FALSE(writeFile(dir / "f", "short"));
    EXPECT_EQ(readFile(dir / "f"), "short");
}

TEST(WriteFile, ReportsOnlyTheFailureToOpen) {
    const TempDir dir;
    EXPECT_EQ(writeFile(dir / "no/such/dir", "x"), std::errc::no_such_file_or_directory);
    EXPECT_EQ(writeFile(dir / "", "x"), std::errc::is_a_directory);
    // A write that fails after the open (a full device) leaves a short file and no error.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writeFile("/dev/full", "x"));
    }
}
