/*
 * Completes a response's header fields and renders them, with the status line, as the text that
 * precedes the body. The handler's framing fields are dropped and rebuilt from the real body
 * length and the connection state in HeadContext. Because rendering erases the handler's
 * Connection field, wantsClose has to be asked before renderResponseHead.
 */
#include "http/response_head.hpp"

#include "http/http_date.hpp"
#include "http/sniff.hpp"

namespace http {

namespace {

// A blank, colon or control character in a name would change how the line is split, so such names
// are rejected.
bool validFieldName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c <= ' ' || c == ':' || c == '\x7f') return false;
    return true;
}

void appendValue(std::string& out, std::string_view value) {
    for (char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

bool statusAllowsBody(int status) { return status >= 200 && status != 204 && status != 304; }

std::uint64_t bodyLength(const Response& res) { return res.file ? res.file->length : res.body.size(); }

// Looks through every Connection field and each comma-separated token, so "keep-alive, Close"
// counts as close.
bool wantsClose(const Headers& headers) {
    for (const auto& [name, value] : headers.fields) {
        if (!equalsIgnoreCase(name, "Connection")) continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            std::string_view token = rest.substr(0, comma);
            while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
            while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
            if (equalsIgnoreCase(token, "close")) return true;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    return false;
}

std::string renderResponseHead(Response& res, const HeadContext& ctx) {
    const std::uint64_t length = bodyLength(res);
    Headers& h = res.headers;

    // Framing is the server's business: a handler's own length or chunking would contradict it.
    h.erase("Content-Length");
    h.erase("Transfer-Encoding");
    h.erase("Connection");
    // For 204 or 304 the erased Content-Length stays out.
    if (statusAllowsBody(res.status)) {
        // An empty body gets no guessed type. For a file only the sample in ctx can be examined,
        // so the caller must fill it beforehand.
        if (!h.has("Content-Type") && length > 0)
            h.set("Content-Type", detectContentType(res.file ? ctx.sniffSample : std::string_view(res.body)));
        h.set("Content-Length", std::to_string(length));
    }
    if (!h.has("Date")) h.set("Date", formatHttpDate(ctx.now));
    // HTTP/1.1 connections persist by default, so only a 1.0 client must be told that this one
    // stays open.
    if (!ctx.keepAlive)
        h.set("Connection", "close");
    else if (ctx.http10)
        h.set("Connection", "keep-alive");

    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " ";
    const std::string_view reason = statusText(res.status);
    out += reason.empty() ? "status code " + std::to_string(res.status) : std::string(reason);
    out += "\r\n";
    for (const auto& [name, value] : h.fields) {
        // The field is left out of the output but stays in res.headers.
        if (!validFieldName(name)) continue;
        out += name;
        out += ": ";
        appendValue(out, value);
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

}  // namespace http
