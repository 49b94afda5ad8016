// Opening below a tree's root, through openat2 and through the check by real path that kernels
// without it (or absolute links) take: both must agree on every kind of link.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "http/open_beneath.hpp"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test opens it.
    std::ofstream(path) << text;
}

std::string readAll(int fd) {
    // Reads at most 64 bytes, which is enough for the short fixture texts; a failed read gives an
    // empty string.
    std::string out(64, '\0');
    const ssize_t n = ::pread(fd, out.data(), out.size(), 0);
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

// base/files holds the served files; base/tree is a link to it (a root that is itself a link
// must work); base/secret.txt and base/outside/ lie beside it.
class OpenBeneath : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/open-beneath-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base = pattern;
        const fs::path files = base / "files";
        write(files / "a.txt", "inside\n");
        write(files / "sub" / "b.txt", "deeper\n");
        write(base / "secret.txt", "SECRET\n");
        write(base / "outside" / "c.txt", "OUTSIDE\n");
        // A relative target is resolved from the directory that holds the link: "sub/up.txt" leads
        // to files/a.txt. "detour.txt" climbs out of files and comes back, so its end lies inside
        // although a step on the way does not.
        const std::pair<const char*, fs::path> links[] = {
            {"rel.txt", "a.txt"},
            {"sub/up.txt", "../a.txt"},
            {"abs.txt", files / "a.txt"},
            {"detour.txt", "../files/a.txt"},
            {"subdir", "sub"},
            {"loop", "loop"},
            {"broken", "none"},
            {"out.txt", base / "secret.txt"},
            {"out-rel.txt", "../secret.txt"},
            {"out-dir", base / "outside"},
            {"out-dir-rel", "../outside"},
            {"proc", "/proc/self/cwd"},
        };
        // The files come first because "sub/up.txt" needs its directory. The targets need not
        // exist, which is what makes "broken" and the self-referring "loop" possible.
        for (const auto& [name, target] : links) fs::create_symlink(target, files / name);
        fs::create_symlink(files, base / "tree");
    }
    // remove_all deletes a symlink itself and does not follow it, so the links that lead out of
    // the tree cost nothing outside base.
    void TearDown() override { fs::remove_all(base); }

    fs::path base;
};

TEST_F(OpenBeneath, FollowsLinksOnlyWhileTheyStayInside) {
    struct Case {
        const char* name;
        int error;
        const char* content;  // for error 0 and a regular file
    };
    // The error tells the reasons apart: ENOENT for a missing end, ELOOP for a cycle, EXDEV for a
    // link that leaves the tree. A link out in the middle of a name, as in "out-dir/c.txt", counts
    // like one at its end.
    const Case cases[] = {
        {".", 0, nullptr},
        {"a.txt", 0, "inside\n"},
        {"sub/b.txt", 0, "deeper\n"},
        {"rel.txt", 0, "inside\n"},
        {"sub/up.txt", 0, "inside\n"},
        {"abs.txt", 0, "inside\n"},
        {"detour.txt", 0, "inside\n"},
        {"subdir/b.txt", 0, "deeper\n"},
        {"subdir", 0, nullptr},
        {"missing", ENOENT, nullptr},
        {"a.txt/x", ENOTDIR, nullptr},
        {"broken", ENOENT, nullptr},
        {"loop", ELOOP, nullptr},
        {"out.txt", EXDEV, nullptr},
        {"out-rel.txt", EXDEV, nullptr},
        {"out-dir", EXDEV, nullptr},
        {"out-dir/c.txt", EXDEV, nullptr},
        {"out-dir-rel/c.txt", EXDEV, nullptr},
        {"proc", EXDEV, nullptr},
    };
    int rootError = 0;
    // Opened through the link "tree", so a comparison of real paths has to start from the resolved
    // root, not from the name given here.
    const http::OpenFile root = http::openTreeRoot((base / "tree").string(), rootError);
    ASSERT_EQ(rootError, 0);
    for (const bool checked : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (checked ? " (checked by real path)" : ""));
            // Starts at -1 so that a call which forgets to set the error fails even where 0 is
            // expected.
            int error = -1;
            const http::OpenFile file = checked ? http::openBeneathChecked(root.fd(), c.name, http::readFlags, error)
                                                : http::openBeneath(root.fd(), c.name, http::readFlags, error);
            EXPECT_EQ(error, c.error) << std::strerror(error);
            EXPECT_EQ(file.fd() >= 0, c.error == 0);
            // The directories "." and "subdir" have no content to compare, and a refused open has
            // no descriptor to read.
            if (c.content && file.fd() >= 0) {
                EXPECT_EQ(readAll(file.fd()), c.content);
            }
        }
    }
}

TEST_F(OpenBeneath, APathOnlyOpenIsCheckedToo) {
    int error = 0;
    const http::OpenFile root = http::openTreeRoot((base / "files").string(), error);
    ASSERT_EQ(error, 0);
    // O_PATH yields a descriptor that refers to the file without opening it for reading, yet the
    // location check must still apply.
    EXPECT_GE(http::openBeneathChecked(root.fd(), "subdir", O_PATH, error).fd(), 0);
    EXPECT_EQ(error, 0);
    EXPECT_LT(http::openBeneathChecked(root.fd(), "out-dir", O_PATH, error).fd(), 0);
    EXPECT_EQ(error, EXDEV);
    EXPECT_LT(http::openBeneath(root.fd(), "out-dir", O_PATH, error).fd(), 0);
    EXPECT_EQ(error, EXDEV);
}

TEST_F(OpenBeneath, AMissingRootIsMissing) {
    int error = 0;
    EXPECT_LT(http::openTreeRoot((base / "none").string(), error).fd(), 0);
    EXPECT_EQ(error, ENOENT);
    // A root that exists but is a regular file is told apart from a missing one.
    EXPECT_LT(http::openTreeRoot((base / "secret.txt").string(), error).fd(), 0);
    EXPECT_EQ(error, ENOTDIR);
}

}  // namespace
