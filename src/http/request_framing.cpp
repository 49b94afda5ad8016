#include "http/request_framing.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

#include "http/message.hpp"

namespace http {

namespace bhttp = boost::beast::http;
using error_code = boost::system::error_code;

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

struct TransferEncoding {
    std::size_t fields = 0;
    std::vector<std::string_view> codings;  // of every field, in order, empty list elements left out
};

TransferEncoding transferEncoding(const bhttp::request_header<>& head) {
    TransferEncoding out;
    for (auto [it, end] = head.equal_range(bhttp::field::transfer_encoding); it != end; ++it) {
        ++out.fields;
        std::string_view rest = it->value();
        for (;;) {
            const auto comma = rest.find(',');
            if (const auto coding = trimmed(rest.substr(0, comma)); !coding.empty()) out.codings.push_back(coding);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return out;
}

// Where the first line of `held` ends (just past its CRLF), not counting a CRLF at its very start,
// which ends the data of the chunk before; 0 when the line has not ended yet.
std::size_t endOfLine(std::string_view held) {
    const std::size_t from = held.starts_with("\r\n") ? 2 : 0;
    const auto at = held.find("\r\n", from);
    return at == std::string_view::npos ? 0 : at + 2;
}

}  // namespace

int framingStatus(const bhttp::request_header<>& head, bool decodedAsChunked) {
    const TransferEncoding te = transferEncoding(head);
    if (te.fields == 0) return 0;
    // A Content-Length beside it, or an HTTP/1.0 recipient along the way, may have read the body
    // differently: either way the framing cannot be trusted.
    if (head.version() < 11 || head.find(bhttp::field::content_length) != head.end()) return 400;
    const auto chunked = [](std::string_view coding) { return equalsIgnoreCase(coding, "chunked"); };
    const auto& codings = te.codings;
    // Exactly the one coding the parser undoes, and the parser did take it so.
    if (te.fields == 1 && codings.size() == 1 && chunked(codings.front()) && decodedAsChunked) return 0;
    if (!codings.empty() && chunked(codings.back()) && std::count_if(codings.begin(), codings.end(), chunked) == 1)
        return 501;
    return 400;
}

BodyFeed::BodyFeed(std::size_t headLimit, std::size_t headBytes)
    : trailerBudget_(headLimit - std::min(headLimit, headBytes)) {}

error_code BodyFeed::feed(bhttp::basic_parser<true>& parser, boost::beast::flat_buffer& buffer) {
    parser.eager(true);
    for (;;) {
        if (parser.is_done()) return {};
        const std::string_view held(static_cast<const char*>(buffer.data().data()), buffer.size());
        // The parser only ever sees a window of the buffer. Chunk data it takes as it comes; a line
        // or a trailer it keeps until its end is in, and one that fills the window is too long.
        // The window never shrinks for bytes the parser has seen and kept: it resumes its search
        // for the end where the last one stopped.
        std::size_t window = held.size();
        if (trailerWindow_ != 0) window = trailerWindow_;
        else if (parser.chunked()) window = chunkLineLimit + (held.starts_with("\r\n") ? 2 : 0);
        const std::size_t offered = std::min(held.size(), window);
        if (offered == 0) return bhttp::error::need_more;

        error_code ec;
        const std::size_t used = parser.put(boost::asio::buffer(held.data(), offered), ec);
        buffer.consume(used);
        if (ec != bhttp::error::need_more) {
            if (ec) return ec;
            continue;
        }
        if (used > 0) continue;
        if (offered < window) return bhttp::error::need_more;

        // The window is full and the parser still waits for the end of what it holds.
        if (trailerWindow_ != 0) return bhttp::error::header_limit;
        const std::size_t lineEnd = endOfLine(held.substr(0, offered));
        if (lineEnd == 0) return bhttp::error::bad_chunk;
        // A whole line the parser kept is the last chunk's: it waits for the trailer's end.
        trailerWindow_ = lineEnd + trailerBudget_ + 2;
        if (trailerWindow_ <= offered) return bhttp::error::header_limit;
    }
}

}  // namespace http
