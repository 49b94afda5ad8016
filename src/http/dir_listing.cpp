#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "http/file_serving.hpp"
#include "http/open_beneath.hpp"
#include "http/url.hpp"

namespace http {

namespace {

// Everything but unreserved characters and "/" is escaped, so that no entry name can end the
// attribute, start a scheme ("javascript:") or carry a query or fragment.
std::string escapeLink(std::string_view name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        }
    }
    return out;
}

// Whether a listed entry is shown as a directory (a link counts as what it leads to; a broken
// one as a file), or nullopt when it is a link leading out of the tree and is not listed.
std::optional<bool> entryIsDirectory(int dirFd, const dirent& entry, const TreeName* tree) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    if (::fstatat(dirFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(info.st_mode)) return S_ISDIR(info.st_mode);
    if (!tree) return ::fstatat(dirFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    const std::string name = tree->name == "." ? entry.d_name : tree->name + "/" + entry.d_name;
    int error = 0;
    const OpenFile target = openBeneath(tree->rootFd, name, O_PATH, error);
    if (error == EXDEV) return std::nullopt;
    return error == 0 && ::fstat(target.fd(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::string> listDirectory(int dirFd, const TreeName* tree) {
    // A directory stream of its own: closedir closes the copy, not the caller's descriptor.
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return std::nullopt;
    DIR* const directory = ::fdopendir(copy);
    if (!directory) {
        ::close(copy);
        return std::nullopt;
    }
    // Sorted by the bare name: "a" and "a.txt" keep that order whether "a" is a directory or not.
    std::vector<std::pair<std::string, bool>> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view bare = entry->d_name;
        if (bare == "." || bare == "..") continue;
        if (const auto isDirectory = entryIsDirectory(::dirfd(directory), *entry, tree))
            entries.emplace_back(std::string(bare), *isDirectory);
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(directory);
    if (failed) return std::nullopt;
    std::sort(entries.begin(), entries.end());

    std::string body = "<pre>\n";
    for (const auto& [bare, isDirectory] : entries) {
        const std::string name = isDirectory ? bare + "/" : bare;
        body += "<a href=\"" + escapeLink(name) + "\">" + htmlEscape(name) + "</a>\n";
    }
    body += "</pre>\n";
    return body;
}

}  // namespace http
