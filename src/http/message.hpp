#pragma once
// The request and response as handlers see them. They are plain values so that handlers can be
// written and tested without any network code; the server (server.cpp) converts from and to the
// wire.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

// Header fields in arrival order. Names compare without regard to letter case.
struct Headers {
    std::vector<std::pair<std::string, std::string>> fields;

    // First value of the field, or nullopt when absent.
    std::optional<std::string_view> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    // Replaces every value of the field by this one.
    void set(std::string_view name, std::string_view value);
    void add(std::string_view name, std::string_view value);
    void erase(std::string_view name);
};

bool equalsIgnoreCase(std::string_view a, std::string_view b);

struct Request {
    std::string method;       // as the client sent it, case kept
    std::string target;       // raw request target ("/a%20b?x=1")
    std::string path;         // percent-decoded path, without query
    std::string rawPath;      // path as sent, still escaped, without query
    std::string query;        // after '?', without it; empty when none
    Headers headers;
    std::string body;
    std::string remoteAddress;  // "1.2.3.4:5678" or "[::1]:5678"; port 0 for a client a trusted proxy names
};

class OpenFile;

// A file to stream as (part of) the body instead of `body`; the server sends it without reading
// it whole into memory.
struct FileBody {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // The file as the handler already opened it, so that sending it needs no second open(2) of
    // the path; without it, the path is opened when the answer is sent.
    std::shared_ptr<OpenFile> opened{};
};

struct Response {
    int status = 200;
    Headers headers;
    std::string body;
    std::optional<FileBody> file;
    // Close the connection without sending anything (a page whose templates failed to load).
    bool abort = false;

    void write(std::string_view text) { body.append(text); }
};

using Handler = std::function<void(Response&, const Request&)>;

// Reason phrase of a status code ("Moved Permanently" for 301).
std::string_view statusText(int status);

}  // namespace http
