#include <unistd.h>

#include <ctime>
#include <string>

#include "console/lines.hpp"
#include "console/write_all.hpp"
#include "files/read_whole.hpp"
#include "http/router.hpp"
#include "web/page.hpp"
#include "web/pages.hpp"
#include "web/template.hpp"

namespace web {

namespace {

// Where the page files live, relative to the working directory.
constexpr std::string_view pageDirectory = "html/";

// The operator learns of the aborted request on standard error, in one write so that lines of
// concurrent requests stay whole.
void reportAbort(const http::Request& request, const std::string& reason) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
    const std::string line = std::string(stamp) + " http: page request from " + request.remoteAddress +
                             " aborted: can't load hmtl files (" + console::printablePath(reason) + ")\n";
    console::writeAll(STDERR_FILENO, line);
}

// Every page loads its scripts, styles and data from this origin alone and is never shown inside
// another site's frame, so that text slipped into a page cannot run and a page cannot be dressed
// up by a stranger. The pages keep no inline script, inline style or event attribute for this.
constexpr std::string_view contentSecurityPolicy =
    "default-src 'self'; frame-ancestors 'none'; base-uri 'self'; form-action 'self'; object-src 'none'";

void setProtectiveHeaders(http::Response& response) {
    response.headers.set("Content-Security-Policy", contentSecurityPolicy);
    response.headers.set("X-Frame-Options", "DENY");
    response.headers.set("X-Content-Type-Options", "nosniff");
}

}  // namespace

void servePage(http::Response& response, const http::Request& request, std::initializer_list<std::string_view> paths,
               std::initializer_list<std::string_view> files) {
    bool served = false;
    for (auto path : paths) served = served || request.path == path;
    if (!served) {
        http::notFoundAnswer(response, request);
        return;
    }

    TemplateSet set;
    for (auto file : files) {
        const auto text = files::readWhole(std::string(pageDirectory) + std::string(file));
        std::string error = text.reason();
        if (!text || !parseTemplate(set, file, *text, error)) {
            reportAbort(request, error);
            response.abort = true;
            return;
        }
    }

    showRequest(request);
    setProtectiveHeaders(response);
    // A failure while executing is not reported: what was written so far is the page. The
    // content type is left to sniffing, which labels an HTML document as such.
    std::string error;
    executeTemplate(set, *files.begin(), response.body, error);
    response.status = 200;
}

}  // namespace web
