// Path cleaning and routing over the server's own route table. The input is a request target as
// sent ("/a/../b%2Fc?x"). Checked: the cleaned path is canonical, and an unclean path is never
// served but redirected to its clean form.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/clean_path.hpp"
#include "http/router.hpp"
#include "http/url.hpp"
#include "server_directory.hpp"

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view path) {
    std::fprintf(stderr, "%.*s: \"%.*s\"\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(path.size()), path.data());
    std::abort();
}

// Takes the raw input, query and escapes included, because cleaning has to give a canonical path
// for any bytes and not only for decoded paths.
void checkClean(std::string_view input) {
    const std::string cleaned = http::cleanPath(input);
    if (cleaned.empty() || cleaned.front() != '/') fail("cleaned path does not start with /", cleaned);
    if (cleaned.find("//") != std::string::npos) fail("cleaned path holds //", cleaned);
    const std::string_view view = cleaned;
    // With a slash on both sides, names that merely contain dots, such as "/a..b" or "/...", are
    // not reported. A dot element at the very end has no closing slash, so the next check looks
    // for it separately.
    for (std::string_view dots : {"/./", "/../"})
        if (view.find(dots) != std::string_view::npos) fail("cleaned path holds a dot element", cleaned);
    if (view.ends_with("/.") || view.ends_with("/..")) fail("cleaned path ends in a dot element", cleaned);
    // A client that follows a redirect comes back with the cleaned path; if cleaning changed it
    // again, the client would be redirected once more.
    if (http::cleanPath(cleaned) != cleaned) fail("cleaning is not idempotent", cleaned);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterServerDirectory(argc, argv);
    fuzz::serverRouter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    checkClean(target);

    http::Request request;
    request.method = "GET";
    request.target = std::string(target);
    // For "/a/../b%2Fc?x" the raw path is "/a/../b%2Fc" and the query "x". Decoding gives
    // "/a/../b/c", which cleans to "/b/c", so a 301 is expected. Without a '?', mark is npos and
    // substr takes the whole target.
    const auto mark = target.find('?');
    request.rawPath = std::string(target.substr(0, mark));
    if (mark != std::string_view::npos) request.query = std::string(target.substr(mark + 1));
    if (request.rawPath.empty() || request.rawPath.front() != '/') return 0;  // the wire refuses these
    const auto decoded = http::percentDecode(request.rawPath);
    if (!decoded) return 0;
    request.path = *decoded;
    request.remoteAddress = "127.0.0.1:40000";

    http::Response response;
    fuzz::serverRouter().serve(response, request);
    const std::string cleaned = http::cleanPath(request.path);
    if (cleaned != request.path) {
        if (response.status != 301) fail("an unclean path was served", request.path);
        const std::string location = http::escapeLocation(http::escapeRedirectPath(cleaned));
        const auto sent = response.headers.get("Location");
        // Compares only the beginning, which leaves room for a query after the path.
        if (!sent || !sent->starts_with(location)) fail("redirected elsewhere than the clean path", request.path);
        // A browser reads "//name" as a host name and treats a backslash like a slash, so either
        // could take the client off this server.
        if (sent->starts_with("//") || sent->find('\\') != std::string_view::npos)
            fail("redirect target may lead to another host", request.path);
        // Works whether char is signed or not: a byte from 0x80 up is either negative, so below
        // 0x21, or above 0x7e.
        for (const char c : *sent)
            if (c < 0x21 || c > 0x7e) fail("redirect target holds a byte outside printable ASCII", request.path);
    }
    if (response.status < 100 || response.status > 999) fail("impossible status", request.path);
    return 0;
}
