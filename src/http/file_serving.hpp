#pragma once
// The pieces behind the static file handler and single-file downloads; see static_files.hpp
// for the handlers themselves.

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace http {

// An open file descriptor, closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd = -1) : fd_(fd) {}
    OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int fd() const { return fd_; }
    // Gives up the descriptor: the caller closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// open(2) for reading; `error` gets errno when it fails.
OpenFile openForReading(const std::string& path, int& error);

// A file's modification time.
std::chrono::system_clock::time_point modificationTime(const struct stat& info);

// Reads up to `size` bytes at `offset`; nullopt on a read error.
std::optional<std::string> readSlice(int fd, std::uint64_t offset, std::size_t size);

// "404 page not found", "403 Forbidden" or "500 Internal Server Error" for an errno of open(2).
void answerOpenError(Response& res, int error);

// A plain-text answer that browsers must not reinterpret.
void plainError(Response& res, int status, std::string_view text);

// A tree of served files during one request: its open root (see open_beneath.hpp) and the
// name below it that the request named. A directory's index page and listing are found through
// it, so that they stay inside the tree as the name itself does.
struct TreeName {
    int rootFd = -1;
    std::string name;  // "." for the root itself
};

// The body of a listing of the open directory `dirFd`: one link per entry, sorted by name. With
// a tree, an entry that is a link leading out of it is left out. nullopt when the directory
// cannot be read.
std::optional<std::string> listDirectory(int dirFd, const TreeName* tree);

// Sends the open regular file at `path` (its name decides the content type): validators,
// preconditions, byte ranges. A body that is streamed keeps the file open for the sending.
void serveContent(Response& res, const Request& req, const std::string& path, OpenFile& file,
                  const struct stat& info);

// Serves a file or directory at `path`. `urlPath` is the URL path the client used for it, which
// the relative redirects are computed from; with `redirects` false there are none (a single
// file offered for download).
void serveFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
               bool redirects);
// The same for a path its caller has already opened; `openError` is open(2)'s errno, or 0.
// `tree`: where the caller found it, when it serves a tree.
void serveOpenedFile(Response& res, const Request& req, const std::string& path, std::string_view urlPath,
                     bool redirects, OpenFile file, int openError, const TreeName* tree = nullptr);

}  // namespace http
