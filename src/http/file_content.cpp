#include <cerrno>
#include <random>

#include "http/byte_ranges.hpp"
#include "http/conditional.hpp"
#include "http/file_serving.hpp"
#include "http/http_date.hpp"
#include "http/mime_types.hpp"
#include "http/sniff.hpp"

namespace http {

namespace {

using Clock = std::chrono::system_clock;

constexpr std::size_t sniffLength = 512;

// Several slices are assembled in memory; past this many bytes of slices the whole file is
// sent instead (streamed), which answers the request just as correctly.
constexpr std::uint64_t multipartMemoryLimit = 1024 * 1024;

std::string contentRange(const ByteRange& r, std::uint64_t size) {
    return "bytes " + std::to_string(r.start) + "-" + std::to_string(r.start + r.length - 1) + "/" +
           std::to_string(size);
}

// The type by extension, else by the file's first bytes (not a slice's: a range of an HTML
// file is still HTML).
std::optional<std::string> contentType(const std::string& path, const OpenFile& file) {
    if (auto byName = mimeTypeByExtension(fileExtension(path))) return byName;
    const auto head = readSlice(file.fd(), 0, sniffLength);
    if (!head) return std::nullopt;
    return detectContentType(*head);
}

std::string randomBoundary() {
    static constexpr char digits[] = "0123456789abcdef";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string out;
    for (int word = 0; word < 2; ++word) {
        std::uint64_t bits = random();
        for (int i = 0; i < 16; ++i, bits >>= 4) out += digits[bits & 0x0f];
    }
    return out;
}

// multipart/byteranges: each slice with its own Content-Type and Content-Range.
bool answerMultipart(Response& res, const OpenFile& file, const std::vector<ByteRange>& ranges,
                     std::uint64_t size, const std::string& type) {
    const std::string boundary = randomBoundary();
    std::string body;
    for (const auto& r : ranges) {
        const auto data = readSlice(file.fd(), r.start, static_cast<std::size_t>(r.length));
        if (!data || data->size() != r.length) return false;
        body += body.empty() ? "--" : "\r\n--";
        body += boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: " + contentRange(r, size) + "\r\n\r\n";
        body += *data;
    }
    body += "\r\n--" + boundary + "--\r\n";
    res.status = 206;
    res.headers.set("Content-Type", "multipart/byteranges; boundary=" + boundary);
    res.body = std::move(body);
    return true;
}

// A body this small is read into the answer, so that head and body leave in one write and the
// file is not opened a second time to stream it; larger ones are streamed from disk.
constexpr std::uint64_t inMemoryLimit = 16 * 1024;

// The file body of an answer, or the bytes themselves when few; a HEAD request needs only the
// length. A file that shrank meanwhile gives what it still has, and its length says so.
void attachBody(Response& res, const Request& req, const std::string& path, OpenFile& file,
                std::uint64_t offset, std::uint64_t length) {
    if (length <= inMemoryLimit && req.method != "HEAD") {
        if (auto data = readSlice(file.fd(), offset, static_cast<std::size_t>(length))) {
            res.body = std::move(*data);
            return;
        }
    }
    res.file = FileBody{path, offset, length, std::make_shared<OpenFile>(std::move(file))};
}

std::uint64_t totalLength(const std::vector<ByteRange>& ranges) {
    std::uint64_t total = 0;
    for (const auto& r : ranges) total += r.length;
    return total;
}

}  // namespace

void serveContent(Response& res, const Request& req, const std::string& path, OpenFile& file,
                  const struct stat& info) {
    const Clock::time_point modified = modificationTime(info);
    res.headers.set("Last-Modified", formatHttpDate(modified));

    switch (evaluatePreconditions(req.method, req.headers, modified)) {
        case Precondition::notModified:
            res.status = 304;
            return;
        case Precondition::preconditionFailed:
            res.status = 412;
            return;
        case Precondition::proceed: break;
    }

    const auto type = contentType(path, file);
    if (!type) return answerOpenError(res, EIO);
    // The type is decided here; a browser guessing another (a text file taken for a page) would
    // run what the file holds.
    res.headers.set("X-Content-Type-Options", "nosniff");
    const auto size = static_cast<std::uint64_t>(info.st_size);

    // Ranges are for reading the content; other methods get the whole answer or none.
    RangeRequest wanted;
    const auto rangeHeader = req.headers.get("Range");
    if (rangeHeader && (req.method == "GET" || req.method == "HEAD") && rangeStillValid(req.headers, modified))
        wanted = parseRange(*rangeHeader, size);

    if (wanted.kind == RangeRequest::Kind::unsatisfiable) {
        plainError(res, 416, "416 Requested Range Not Satisfiable");
        res.headers.set("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    res.headers.set("Accept-Ranges", "bytes");

    const auto& ranges = wanted.ranges;
    if (ranges.size() == 1) {
        res.status = 206;
        res.headers.set("Content-Type", *type);
        res.headers.set("Content-Range", contentRange(ranges.front(), size));
        attachBody(res, req, path, file, ranges.front().start, ranges.front().length);
        return;
    }
    if (ranges.size() > 1 && totalLength(ranges) <= multipartMemoryLimit) {
        if (answerMultipart(res, file, ranges, size, *type)) return;
        return answerOpenError(res, EIO);
    }
    res.status = 200;
    res.headers.set("Content-Type", *type);
    attachBody(res, req, path, file, 0, size);
}

}  // namespace http
