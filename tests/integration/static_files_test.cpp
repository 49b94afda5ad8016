// Files from static/ and the models.txt download over real HTTP: types, validators, ranges,
// redirects, listings, and requests that try to leave static/.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Tue, 14 Nov 2023 22:13:20 GMT
constexpr time_t stamp = 1700000000;
const std::string atStamp = "Tue, 14 Nov 2023 22:13:20 GMT";
// One second either side of the stamp. HTTP dates carry whole seconds, so these are the nearest
// values that can fall before or after the file's time in a conditional request.
const std::string beforeStamp = "Tue, 14 Nov 2023 22:13:19 GMT";
const std::string afterStamp = "Tue, 14 Nov 2023 22:13:21 GMT";

// Sets access and modification time alike, with zero nanoseconds, so that the file's time equals
// the HTTP date exactly. A failed ASSERT returns from this helper only; the caller carries on.
void setModified(const fs::path& path, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// 26 letters over and over, so that any slice shows where it came from.
std::string letters(std::size_t size) {
    std::string out(size, ' ');
    // The letter at an offset is its remainder by 26: offset 95 leaves 17, an "r", so the last
    // five bytes of a 100-byte file read "rstuv". A slice that is off by one shows at once.
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + i % 26);
    return out;
}

const std::string PlainText = "text/plain; charset=utf-8";
// Only the models.txt download answers with this text. A missing name under /static/ gets the HTML
// answer checked by expectNotFoundAnswer.
const std::string NotFoundBody = "404 page not found\n";

// The tests share one server and one directory tree. Files that a test adds, such as big.bin or
// loop, stay there for the tests after it, so checks on the top listing must allow for extra
// names.
class StaticFiles : public SharedServerTest<StaticFiles> {
public:
    static constexpr const char* database = "h5_static_files";

    // Runs once, before the first test of the suite. The server has to be started first, because
    // the tree is built inside its working directory.
    static void SetUpTestSuite() {
        startServer();
        // Without a running process there is no working directory to fill, and s stays empty.
        if (!server->process) return;
        const fs::path dir = server->process->workDir();
        s = dir / "static";
        writeFile(s / "app.js", "console.log(1);\n");
        writeFile(s / "site.css", "body{}\n");
        // An upper-case extension, to show that the type lookup ignores case.
        writeFile(s / "UPPER.CSS", "p{}\n");
        writeFile(s / "page.html", "<p>hi</p>\n");
        writeFile(s / "data.json", "{\"a\":1}\n");
        // The length is given because the text holds NUL bytes, at which a plain C string would
        // end: 8 bytes of PNG signature, 4 of chunk length and 4 of chunk name make 16.
        writeFile(s / "pixel.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        // No extension, so the type can come only from the content.
        writeFile(s / "markup", "<!DOCTYPE html><title>x</title>\n");
        // An extension with no known type and bytes that are not text: the answer has to fall back
        // to application/octet-stream. Four control bytes and six letters make the 10.
        writeFile(s / "blob.zzq", std::string("\0\1\2\3binary", 10));
        writeFile(s / "empty.txt", "");
        writeFile(s / "letters.txt", letters(100));
        writeFile(s / "css" / "main.css", "a{}\n");
        // Names with "?", "#" and "%" must be escaped again in a redirect, or the browser would
        // cut the path at the query or fragment.
        writeFile(s / "odd?dir#1" / "f%.txt", "odd\n");
        // As a bare relative redirect this name would read as a scheme followed by a path. The
        // backslash in the next name is an ordinary character in a POSIX file name.
        writeFile(s / "https:evil.example" / "x.txt", "x\n");
        writeFile(s / "back\\slash" / "y.txt", "y\n");
        writeFile(s / "site" / "index.html", "<h1>Site</h1>\n");
        // Lies beside static/, not in it. The tests search replies for its text to prove that it
        // never gets out.
        writeFile(dir / "secret.txt", "TOP SECRET\n");
        fs::create_directories(s / "listing" / "a dir");
        for (const char* name : {"b.txt", "a.txt", "Z.txt", "<odd>&name.txt", "q\"uote.txt"})
            writeFile(s / "listing" / name, "x");
        // Times are set after the writes, since writing a file changes its time and adding an
        // entry changes that of its directory. Moving these lines up would break every check
        // against atStamp.
        setModified(s / "letters.txt", stamp);
        setModified(s / "listing", stamp);
        makeLinks(dir);
    }

    // Symbolic links under static/links/ that stay inside static/ and ones that lead out of it,
    // to files and to directories, written as absolute and as relative targets.
    static void makeLinks(const fs::path& dir) {
        // The directory outside has an index.html of its own, so a server that followed a link to
        // it would show recognisable text instead of a listing.
        writeFile(dir / "outside" / "inner.txt", "OUTSIDE\n");
        writeFile(dir / "outside" / "index.html", "<h1>OUTSIDE</h1>\n");
        const fs::path links = s / "links";
        // Written before the links, because create_symlink does not make the directory it puts a
        // link in.
        writeFile(links / "plain.txt", "plain\n");
        // A relative target is resolved from static/links/, where the link lies: "../site.css" is
        // static/site.css, while "../../secret.txt" is outside. The target of detour.css climbs
        // out of static/ and comes back, so only the resolved path can decide, not the number of
        // ".." steps.
        const std::pair<const char*, fs::path> targets[] = {
            {"here.css", "../site.css"},
            {"here-abs.css", fs::absolute(s / "site.css")},
            {"detour.css", "../../static/site.css"},
            {"css", "../css"},
            {"broken", "nothing-here"},
            {"away.txt", fs::absolute(dir / "secret.txt")},
            {"away-rel.txt", "../../secret.txt"},
            {"away-dir", fs::absolute(dir / "outside")},
            {"away-dir-rel", "../../outside"},
        };
        // The target need not exist, which is how "broken" can be made.
        for (const auto& [name, target] : targets) fs::create_symlink(target, links / name);
        fs::create_directories(s / "withindex");
        // The only entry of this directory leads out of static/, so neither an index page nor any
        // name is left to show.
        fs::create_symlink(fs::absolute(dir / "outside" / "index.html"), s / "withindex" / "index.html");
    }

protected:
    static Reply call(const std::string& method, const std::string& target, Fields headers = {}) {
        return server->call({method, target, {}, std::move(headers)});
    }

    static inline fs::path s;
};

// This answer is a 404 that still has a Location header and the short HTML body of a redirect. The
// target serves only to label failures, and EXPECT lets all three parts be reported together.
void expectNotFoundAnswer(const Reply& r, const std::string& target) {
    EXPECT_EQ(r.status, 404) << target;
    EXPECT_EQ(r.header("Location"), "/404Err") << target;
    EXPECT_EQ(r.body, "<a href=\"/404Err\">Not Found</a>.\n\n") << target;
}

// Besides the types, the last two rows show that a query plays no part in finding the file and
// that an escaped letter (%61 is "a") names the same file.
TEST_F(StaticFiles, FilesWithTheirTypesAndValidators) {
    const struct {
        const char* target;
        std::string body;
        const char* type;
    } cases[] = {
        {"/static/app.js", "console.log(1);\n", "text/javascript; charset=utf-8"},
        {"/static/site.css", "body{}\n", "text/css; charset=utf-8"},
        {"/static/UPPER.CSS", "p{}\n", "text/css; charset=utf-8"},
        {"/static/page.html", "<p>hi</p>\n", "text/html; charset=utf-8"},
        {"/static/data.json", "{\"a\":1}\n", "application/json"},
        {"/static/pixel.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"},
        {"/static/markup", "<!DOCTYPE html><title>x</title>\n", "text/html; charset=utf-8"},
        {"/static/blob.zzq", std::string("\0\1\2\3binary", 10), "application/octet-stream"},
        {"/static/empty.txt", "", "text/plain; charset=utf-8"},
        {"/static/css/main.css", "a{}\n", "text/css; charset=utf-8"},
        {"/static/letters.txt", letters(100), "text/plain; charset=utf-8"},
        {"/static/app.js?v=3", "console.log(1);\n", "text/javascript; charset=utf-8"},
        {"/static/%61pp.js", "console.log(1);\n", "text/javascript; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const Reply r = call("GET", c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
        EXPECT_EQ(r.header("Content-Type"), c.type) << c.target;
        // Counted from the expected body, so the files with NUL bytes are checked at their full
        // length.
        EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size())) << c.target;
        EXPECT_EQ(r.header("Accept-Ranges"), "bytes") << c.target;
        EXPECT_TRUE(r.hasHeader("Last-Modified")) << c.target;
        // The type is ours to decide: a browser must not take a text file for a page.
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << c.target;
    }
    // The exact date is compared for this file alone, because its time was set by hand; the files
    // in the table have the time at which they were written.
    EXPECT_EQ(call("GET", "/static/letters.txt").header("Last-Modified"), atStamp);
}

TEST_F(StaticFiles, HeadGivesTheHeadersAlone) {
    const Reply r = call("HEAD", "/static/letters.txt");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    // The length is that of the body a GET would bring, although none is sent.
    EXPECT_EQ(r.header("Content-Length"), "100");
    EXPECT_EQ(r.header("Content-Type"), PlainText);
    EXPECT_EQ(r.header("Last-Modified"), atStamp);

    // Range applies to HEAD too. Both ends are included, so 10-19 is 10 bytes.
    const Reply ranged = call("HEAD", "/static/letters.txt", {{"Range", "bytes=10-19"}});
    EXPECT_EQ(ranged.status, 206);
    EXPECT_EQ(ranged.body, "");
    EXPECT_EQ(ranged.header("Content-Length"), "10");
    EXPECT_EQ(ranged.header("Content-Range"), "bytes 10-19/100");
}

TEST_F(StaticFiles, MissingNamesGetTheNotFoundAnswer) {
    // Not just absent files: a path that goes on below a regular file, an absent directory with a
    // closing slash, and a name with an encoded NUL byte all count as missing, not as server
    // errors.
    for (const char* target : {"/static/missing.js", "/static/css/missing.css", "/static/nodir/x.js",
                               "/static/app.js/inside", "/static/missing/", "/static/a%00b"})
        expectNotFoundAnswer(call("GET", target), target);
}

TEST_F(StaticFiles, NoRequestLeavesTheStaticDirectory) {
    // The router resolves dot segments first, encoded or not, and redirects to the clean path,
    // which lies outside /static/ and so never reaches the file handler.
    const struct {
        const char* target;
        const char* location;
    } cases[] = {
        {"/static/../secret.txt", "/secret.txt"},
        {"/static/%2e%2e/secret.txt", "/secret.txt"},
        {"/static/%2E%2E%2Fsecret.txt", "/secret.txt"},
        {"/static/..%2fsecret.txt", "/secret.txt"},
        {"/static/css/..%2f..%2f..%2fsecret.txt", "/secret.txt"},
        {"/static/%2fetc%2fpasswd", "/static/etc/passwd"},
        {"/static/.%2e/.%2e/etc/passwd", "/etc/passwd"},
    };
    // Steps above the root are dropped: from /static/css/, three ".." lead to "/", which leaves
    // /secret.txt. In the %2fetc row the decoded slash makes a double slash, which is folded into
    // one.
    for (const auto& c : cases) {
        const Reply r = call("GET", c.target);
        EXPECT_EQ(r.status, 301) << c.target;
        EXPECT_EQ(r.header("Location"), c.location) << c.target;
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << c.target;
    }
    // This clean path stays under /static/, so the file handler does see it. It must look for
    // etc/passwd inside static/ and not for the absolute path.
    expectNotFoundAnswer(call("GET", "/static/etc/passwd"), "/static/etc/passwd");
}

// A link inside static/ is followed only while it stays there: whatever leads out answers as a
// missing name, be it a file, a directory, or a file reached through a directory.
TEST_F(StaticFiles, SymbolicLinksServeOnlyWhatLiesInsideStatic) {
    // A directory link without its closing slash must not get the usual redirect to "away-dir/",
    // and the index.html that leads out must not get the one to "./". Either would tell that the
    // name exists, so the check on links has to come before both redirects.
    for (const char* target : {"/static/links/away.txt", "/static/links/away-rel.txt", "/static/links/away-dir",
                               "/static/links/away-dir/", "/static/links/away-dir/inner.txt",
                               "/static/links/away-dir-rel/", "/static/links/away-dir-rel/inner.txt",
                               "/static/links/away-dir/index.html", "/static/withindex/index.html"}) {
        const Reply r = call("GET", target);
        expectNotFoundAnswer(r, target);
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << target;
        EXPECT_EQ(r.body.find("OUTSIDE"), std::string::npos) << target;
    }
    // Asked with a range as well, so that a partial answer cannot bring out what the full one
    // holds back.
    const Reply ranged = call("GET", "/static/links/away.txt", {{"Range", "bytes=0-2"}});
    expectNotFoundAnswer(ranged, "ranged /static/links/away.txt");

    const struct {
        const char* target;
        const char* body;
    } inside[] = {
        {"/static/links/plain.txt", "plain\n"},
        {"/static/links/here.css", "body{}\n"},
        {"/static/links/here-abs.css", "body{}\n"},
        {"/static/links/detour.css", "body{}\n"},
        {"/static/links/css/main.css", "a{}\n"},
    };
    for (const auto& c : inside) {
        const Reply r = call("GET", c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
    }
    // A link to a directory inside static/ is treated as that directory, down to the redirect that
    // adds the slash.
    EXPECT_EQ(call("GET", "/static/links/css").header("Location"), "css/");

    // A listing names no entry that leads out, and a directory whose index.html leads out is
    // listed instead of showing it.
    const Reply listing = call("GET", "/static/links/");
    EXPECT_EQ(listing.status, 200);
    // Of ten names, the four "away" links are left out. The broken link stays, since its target
    // would lie inside static/. Order is by byte, and "-" comes before ".", so here-abs.css
    // precedes here.css.
    EXPECT_EQ(listing.body,
              "<pre>\n"
              "<a href=\"broken\">broken</a>\n"
              "<a href=\"css/\">css/</a>\n"
              "<a href=\"detour.css\">detour.css</a>\n"
              "<a href=\"here-abs.css\">here-abs.css</a>\n"
              "<a href=\"here.css\">here.css</a>\n"
              "<a href=\"plain.txt\">plain.txt</a>\n"
              "</pre>\n");
    EXPECT_EQ(call("GET", "/static/links/css/").body, "<pre>\n<a href=\"main.css\">main.css</a>\n</pre>\n");
    const Reply withIndex = call("GET", "/static/withindex/");
    EXPECT_EQ(withIndex.status, 200);
    EXPECT_EQ(withIndex.body, "<pre>\n</pre>\n");
}

// Each Location is resolved by the browser against the address it asked for. From
// /static/css/main.css/ the answer "../main.css" gives /static/css/main.css, while "css/" adds the
// slash that relative links in a listing depend on.
TEST_F(StaticFiles, RelativeRedirectsKeepTheQuery) {
    const struct {
        const char* target;
        const char* location;
    } cases[] = {
        {"/static/css", "css/"},
        {"/static/css?v=1", "css/?v=1"},
        {"/static/site", "site/"},
        {"/static/app.js/", "../app.js"},
        {"/static/app.js/?x=2", "../app.js?x=2"},
        {"/static/css/main.css/", "../main.css"},
        {"/static/site/index.html", "./"},
        {"/static/site/index.html?a=b", "./?a=b"},
        {"/static/odd%3Fdir%231?q", "odd%3Fdir%231/?q"},
        {"/static/odd%3Fdir%231/f%25.txt/", "../f%25.txt"},
        // Each stays a path here: not a scheme and host, not a "\" a browser reads as "/".
        {"/static/https:evil.example", "./https:evil.example/"},
        {"/static/back%5Cslash", "back%5Cslash/"},
        {"/static/back%5Cslash/y.txt/", "../y.txt"},
        {"/static/https:evil.example/x.txt/?a=%5C\\", "../x.txt?a=%5C%5C"},
    };
    // An escaped "?" belongs to the name and stays escaped, while a bare one starts the query. In
    // the last row the query's existing %5C is kept and its raw backslash becomes a second %5C.
    for (const auto& c : cases) {
        const Reply r = call("GET", c.target);
        EXPECT_EQ(r.status, 301) << c.target;
        EXPECT_EQ(r.header("Location"), c.location) << c.target;
    }
}

TEST_F(StaticFiles, DirectoryShowsItsIndexOrItsListing) {
    const Reply index = call("GET", "/static/site/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<h1>Site</h1>\n");
    EXPECT_EQ(index.header("Content-Type"), "text/html; charset=utf-8");

    const Reply listing = call("GET", "/static/listing/");
    EXPECT_EQ(listing.status, 200);
    EXPECT_EQ(listing.header("Content-Type"), "text/html; charset=utf-8");
    // A listing takes the time of the directory itself.
    EXPECT_EQ(listing.header("Last-Modified"), atStamp);
    EXPECT_EQ(listing.header("X-Content-Type-Options"), "nosniff");
    // Names are sorted by byte: "<", then "Z", then "a", with the space in "a dir" before the dot
    // in "a.txt". Each name is escaped twice over, differently: the quote is %22 in the link and
    // &#34; in the text.
    EXPECT_EQ(listing.body,
              "<pre>\n"
              "<a href=\"%3Codd%3E%26name.txt\">&lt;odd&gt;&amp;name.txt</a>\n"
              "<a href=\"Z.txt\">Z.txt</a>\n"
              "<a href=\"a%20dir/\">a dir/</a>\n"
              "<a href=\"a.txt\">a.txt</a>\n"
              "<a href=\"b.txt\">b.txt</a>\n"
              "<a href=\"q%22uote.txt\">q&#34;uote.txt</a>\n"
              "</pre>\n");

    // A date equal to the directory's time or later gives 304, one second earlier gives the
    // listing, and a date that cannot be parsed is ignored.
    const struct {
        std::string since;
        int status;
    } conditions[] = {{atStamp, 304}, {afterStamp, 304}, {beforeStamp, 200}, {"not a date", 200}};
    for (const auto& c : conditions) {
        const Reply r = call("GET", "/static/listing/", {{"If-Modified-Since", c.since}});
        EXPECT_EQ(r.status, c.status) << c.since;
        EXPECT_EQ(r.body, c.status == 304 ? "" : listing.body) << c.since;
    }

    const Reply root = call("GET", "/static/");
    EXPECT_EQ(root.status, 200);
    // Only the start and one entry are compared, because other tests add files here. Upper case
    // sorts first, which puts UPPER.CSS ahead of app.js.
    EXPECT_TRUE(root.body.starts_with("<pre>\n<a href=\"UPPER.CSS\">UPPER.CSS</a>\n<a href=\"app.js\">app.js</a>\n"))
        << root.body;
    EXPECT_NE(root.body.find("<a href=\"css/\">css/</a>\n"), std::string::npos);
}

// If-Modified-Since counts for GET and HEAD but not for POST, whereas If-Unmodified-Since binds
// POST too. When both are sent and the second fails, 412 wins over 304. "*" in If-None-Match
// matches any file that exists.
TEST_F(StaticFiles, ConditionalRequests) {
    const struct {
        const char* method;
        Fields headers;
        int status;
    } cases[] = {
        {"GET", {{"If-Modified-Since", atStamp}}, 304},
        {"GET", {{"If-Modified-Since", afterStamp}}, 304},
        {"HEAD", {{"If-Modified-Since", atStamp}}, 304},
        {"GET", {{"If-Modified-Since", beforeStamp}}, 200},
        {"POST", {{"If-Modified-Since", atStamp}}, 200},
        {"GET", {{"If-Unmodified-Since", atStamp}}, 200},
        {"GET", {{"If-Unmodified-Since", beforeStamp}}, 412},
        {"POST", {{"If-Unmodified-Since", beforeStamp}}, 412},
        {"GET", {{"If-Unmodified-Since", beforeStamp}, {"If-Modified-Since", atStamp}}, 412},
        {"GET", {{"If-None-Match", "*"}}, 304},
        {"GET", {{"If-Match", "\"some-tag\""}}, 412},
    };
    for (const auto& c : cases) {
        const Reply r = call(c.method, "/static/letters.txt", c.headers);
        // Takes the first header without a check, so each row needs at least one.
        const std::string label = std::string(c.method) + " " + c.headers.front().first;
        EXPECT_EQ(r.status, c.status) << label;
        if (c.status == 304) {
            EXPECT_EQ(r.body, "") << label;
            EXPECT_FALSE(r.hasHeader("Content-Type")) << label;
        }
        if (c.status == 412) {
            EXPECT_EQ(r.body, "") << label;
        }
        // A HEAD reply has no body even with status 200, so it is kept out of the comparison with
        // the full text.
        if (c.status == 200 && std::string(c.method) != "HEAD") {
            EXPECT_EQ(r.body, letters(100)) << label;
        }
    }
}

// An end past the file is cut to 99, and "-3" means the last three bytes, 97-99. Of "0-9,500-600"
// only the first range can be met, so the answer is a plain 206. Two ranges of 0-99 add up to 200
// bytes, more than the file, and bring the whole file instead. 416 is for requests in which no
// range can be met.
TEST_F(StaticFiles, SingleRangesAndUnsatisfiableOnes) {
    const std::string all = letters(100);
    const struct {
        Fields headers;
        int status;
        const char* contentRange;
        std::string body;
    } cases[] = {
        {{{"Range", "bytes=0-9"}}, 206, "bytes 0-9/100", all.substr(0, 10)},
        {{{"Range", "bytes=95-"}}, 206, "bytes 95-99/100", all.substr(95)},
        {{{"Range", "bytes=-3"}}, 206, "bytes 97-99/100", all.substr(97)},
        {{{"Range", "bytes=90-500"}}, 206, "bytes 90-99/100", all.substr(90)},
        {{{"Range", "bytes=0-9,500-600"}}, 206, "bytes 0-9/100", all.substr(0, 10)},
        {{{"Range", "bytes=40-49"}, {"If-Range", atStamp}}, 206, "bytes 40-49/100", all.substr(40, 10)},
        {{{"Range", "bytes=40-49"}, {"If-Range", beforeStamp}}, 200, "", all},
        {{{"Range", "bytes=40-49"}, {"If-Range", "\"tag\""}}, 200, "", all},
        {{{"Range", "lines=1-2"}}, 200, "", all},
        {{{"Range", "bytes=0-99,0-99"}}, 200, "", all},
        {{{"Range", "bytes=100-"}}, 416, "bytes */100", "416 Requested Range Not Satisfiable\n"},
        {{{"Range", "bytes=200-300,400-"}}, 416, "bytes */100", "416 Requested Range Not Satisfiable\n"},
        {{{"Range", "bytes=9-1"}}, 416, "bytes */100", "416 Requested Range Not Satisfiable\n"},
    };
    for (const auto& c : cases) {
        const Reply r = call("GET", "/static/letters.txt", c.headers);
        const std::string label = c.headers.front().second + (c.headers.size() > 1 ? " " + c.headers[1].second : "");
        EXPECT_EQ(r.status, c.status) << label;
        EXPECT_EQ(r.header("Content-Range"), c.contentRange) << label;
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << label;
        EXPECT_EQ(r.body, c.body) << label;
        EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size())) << label;
        if (c.status == 416) {
            EXPECT_EQ(r.header("Content-Type"), PlainText) << label;
            EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << label;
        } else {
            EXPECT_EQ(r.header("Content-Type"), PlainText) << label;
        }
    }
    // A range of a sniffed file is typed by the file's start, not by the slice.
    const Reply slice = call("GET", "/static/markup", {{"Range", "bytes=20-"}});
    // Offset 20 falls inside the title tag, so the slice starts with "e>x" and would not be
    // recognised as HTML by itself.
    EXPECT_EQ(slice.status, 206);
    EXPECT_EQ(slice.header("Content-Type"), "text/html; charset=utf-8");
    // Ranges are for reading; a POST gets the whole file.
    EXPECT_EQ(server->call({"POST", "/static/letters.txt", "", {{"Range", "bytes=0-9"}}}).status, 200);
}

// The three ranges come to 12 bytes, well below the file's 100, so they are sent as parts. The
// space after the comma is allowed, and "-2" becomes 98-99.
TEST_F(StaticFiles, SeveralRangesMakeAMultipartAnswer) {
    const std::string all = letters(100);
    const Reply r = call("GET", "/static/letters.txt", {{"Range", "bytes=0-4, 10-14,-2"}});
    ASSERT_EQ(r.status, 206);
    const std::string type = r.header("Content-Type");
    const std::string prefix = "multipart/byteranges; boundary=";
    // Must stop the test on failure: substr below throws if the header is shorter than the prefix.
    ASSERT_TRUE(type.starts_with(prefix)) << type;
    const std::string boundary = type.substr(prefix.size());
    EXPECT_GE(boundary.size(), 16u);
    // With several ranges, this header belongs to each part and not to the reply as a whole.
    EXPECT_FALSE(r.hasHeader("Content-Range"));

    // Builds one part as it must appear on the wire: the boundary line, its two headers, an empty
    // line, the data and a line break. The closing boundary with its extra "--" is added once,
    // after the last part.
    auto part = [&](const std::string& range, const std::string& data) {
        return "--" + boundary + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Range: bytes " + range +
               "/100\r\n\r\n" + data + "\r\n";
    };
    EXPECT_EQ(r.body, part("0-4", all.substr(0, 5)) + part("10-14", all.substr(10, 5)) + part("98-99", all.substr(98)) +
                          "--" + boundary + "--\r\n");
    // The length covers the boundaries and part headers too, not just the 12 bytes of data.
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));

    const Reply again = call("GET", "/static/letters.txt", {{"Range", "bytes=0-4,10-14"}});
    EXPECT_NE(again.header("Content-Type"), type) << "the boundary is chosen afresh";
}

TEST_F(StaticFiles, LargeFileArrivesIntact) {
    // The odd 123 bytes keep the size off any round block, so a lost or repeated last piece would
    // show. The fixed seed gives the same bytes on each run.
    std::string big(6 * 1024 * 1024 + 123, '\0');
    std::mt19937 random(7);
    for (auto& c : big) c = static_cast<char>(random());
    writeFile(s / "big.bin", big);

    const Reply whole = call("GET", "/static/big.bin");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.header("Content-Length"), std::to_string(big.size()));
    // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of binary
    // data.
    EXPECT_TRUE(whole.body == big) << "body differs; size " << whole.body.size();

    const Reply middle = call("GET", "/static/big.bin", {{"Range", "bytes=3000000-4999999"}});
    EXPECT_EQ(middle.status, 206);
    EXPECT_TRUE(middle.body == big.substr(3000000, 2000000)) << "slice differs; size " << middle.body.size();

    // Slices too large to assemble in memory: the whole file, streamed.
    const Reply several = call("GET", "/static/big.bin", {{"Range", "bytes=0-1999999,3000000-4999999"}});
    // The two ranges hold 4,000,000 bytes, fewer than the file's 6,291,579, so it is not their sum
    // exceeding the file that brings the whole of it here.
    EXPECT_EQ(several.status, 200);
    EXPECT_EQ(several.body.size(), big.size());
}

TEST_F(StaticFiles, NamesThatExistButCannotBeOpenedArePlainTextErrors) {
    // A link that points to itself can never be resolved. Like the 300-letter name below, longer
    // than common file systems allow, it fails for a reason other than absence or permission,
    // hence 500 and not 404.
    fs::create_symlink("loop", s / "loop");
    const bool root = ::geteuid() == 0;  // permissions do not bind root
    if (!root) {
        // The content goes in before the permissions are taken away; afterwards the file could not
        // be opened for writing.
        writeFile(s / "locked.txt", "no");
        fs::permissions(s / "locked.txt", fs::perms::none);
        fs::create_directories(s / "closed");
        fs::permissions(s / "closed", fs::perms::none);
    }
    const struct {
        std::string target;
        int status;
        const char* body;
        // Marks rows that rely on permissions; they are skipped for root, who could open both.
        bool needsUser;
    } cases[] = {
        {"/static/loop", 500, "500 Internal Server Error\n", false},
        {"/static/" + std::string(300, 'n'), 500, "500 Internal Server Error\n", false},
        {"/static/locked.txt", 403, "403 Forbidden\n", true},
        {"/static/closed/", 403, "403 Forbidden\n", true},
    };
    for (const auto& c : cases) {
        if (c.needsUser && root) continue;
        const Reply r = call("GET", c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
        EXPECT_EQ(r.header("Content-Type"), PlainText) << c.target;
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << c.target;
    }
    // Gives the directory back to its owner, since without permissions it could not be read or
    // cleared later. The locked file needs no such step: removing it depends on its parent
    // directory.
    if (!root) fs::permissions(s / "closed", fs::perms::owner_all);
}

TEST_F(StaticFiles, ModelsDownload) {
    const fs::path models = server->process->workDir() / "models.txt";
    // Does nothing if the file is not there, so the test starts from the missing state either way.
    fs::remove(models);
    const std::string disposition = "attachment; filename=\"models.txt\"";

    const Reply missing = call("GET", "/api/modelsDownload");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, NotFoundBody);
    EXPECT_EQ(missing.header("Content-Type"), PlainText);
    EXPECT_EQ(missing.header("X-Content-Type-Options"), "nosniff");
    // The download header is set even when there is nothing to download, and the loop below
    // expects it on 304 and 412 replies as well.
    EXPECT_EQ(missing.header("Content-Disposition"), disposition);

    writeFile(models, "model one\nmodel two\n");
    // Has to follow the write, which would otherwise replace the time that the conditional rows
    // rely on.
    setModified(models, stamp);
    const struct {
        const char* method;
        Fields headers;
        int status;
        std::string body;
    } cases[] = {
        {"GET", {}, 200, "model one\nmodel two\n"},
        {"HEAD", {}, 200, ""},
        {"GET", {{"Range", "bytes=6-8"}}, 206, "one"},
        {"GET", {{"Range", "bytes=-4"}}, 206, "two\n"},
        {"GET", {{"If-Modified-Since", atStamp}}, 304, ""},
        {"GET", {{"If-Unmodified-Since", beforeStamp}}, 412, ""},
    };
    // The file is two lines of 10 bytes. Bytes 6-8 are the "one" after "model ", and the last four
    // are "two" with its line break.
    for (const auto& c : cases) {
        const Reply r = call(c.method, "/api/modelsDownload", c.headers);
        const std::string label = std::string(c.method) + (c.headers.empty() ? "" : " " + c.headers.front().second);
        EXPECT_EQ(r.status, c.status) << label;
        EXPECT_EQ(r.body, c.body) << label;
        EXPECT_EQ(r.header("Content-Disposition"), disposition) << label;
        if (c.status == 200) {
            EXPECT_EQ(r.header("Content-Type"), PlainText) << label;
            EXPECT_EQ(r.header("Last-Modified"), atStamp) << label;
            // Holds for the HEAD row as well, whose body is empty.
            EXPECT_EQ(r.header("Content-Length"), "20") << label;
        }
    }
}

TEST_F(StaticFiles, NothingIsWrittenToConsoleOrLogs) {
    // Taken before the requests, so that output from earlier tests is left out of the search.
    const std::size_t mark = server->outputMark();
    call("GET", "/static/app.js");
    call("GET", "/static/missing.js");
    call("GET", "/static/listing/");
    call("GET", "/api/modelsDownload");
    // A page request afterwards does print, so the output is known to be caught up.
    call("GET", "/api/logs");
    const std::string since = server->process->outputSince(mark, 1);
    EXPECT_EQ(since.find("static"), std::string::npos) << since;
    EXPECT_EQ(since.find("modelsDownload"), std::string::npos) << since;
    // The log files are read whole, without a mark, so static requests made by earlier tests must
    // have left no trace in them either.
    EXPECT_EQ(server->logFile("Requests_URL.log").find("static"), std::string::npos);
    EXPECT_EQ(server->logFile("Requests_API.log").find("modelsDownload"), std::string::npos);
}

}  // namespace
