/*
 * Compiles a declared route path into a list of pieces at construction, then compares a request's
 * segments with that list one by one. A declaration that cannot be used throws through
 * malformed(), while a request that does not fit is an ordinary nullopt from match(). Captures
 * copy the segment's text but keep their names as views into the declared string, so a PathParams
 * also depends on that string staying alive. Both id() and text() look captures up through find().
 */
#include "http/path_pattern.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace http {
namespace {

[[noreturn]] void malformed(std::string_view declared, std::string_view why) {
    throw std::invalid_argument("http: path pattern \"" + std::string(declared) + "\": " + std::string(why));
}

}  // namespace

std::optional<std::uint64_t> positiveId(std::string_view text) {
    std::uint64_t id = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, id);
    // from_chars stops at the first character that is no digit, so "12a" parses but leaves its end
    // pointer short of the text's end. A sign fails outright because the target is unsigned, and
    // 18446744073709551616 (2^64) fails as out of range.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || id == 0) return std::nullopt;
    return id;
}

const PathParams::Capture& PathParams::find(std::string_view name) const {
    const auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.name == name; });
    if (it == captures_.end()) throw std::logic_error("http: the path pattern captures no \"" + std::string(name) + "\"");
    return *it;
}

std::uint64_t PathParams::id(std::string_view name) const {
    const Capture& capture = find(name);
    // A text or rest capture holds no number even when its text is all digits; only `{name:id}`
    // fills it.
    if (!capture.id) throw std::logic_error("http: the path capture \"" + std::string(name) + "\" is no id");
    return *capture.id;
}

const std::string& PathParams::text(std::string_view name) const { return find(name).text; }

PathPattern::PathPattern(std::string_view declared, std::string_view prefix) : declared_(declared) {
    if (prefix.empty() || prefix.back() != '/' || !declared.starts_with(prefix))
        malformed(declared, "not beneath \"" + std::string(prefix) + "\"");
    std::string_view rest = declared.substr(prefix.size());
    // With no pieces, match() accepts just an empty segment list.
    if (rest.empty()) return;  // the prefix itself
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        // Checked whenever another piece follows, so "{name...}/" is refused too: its closing
        // slash makes an empty last piece.
        if (!pieces_.empty() && pieces_.back().kind == Kind::Rest) malformed(declared, "a rest capture must be last");
        if (!piece.starts_with('{')) {
            if (piece.find_first_of("{}") != std::string_view::npos) malformed(declared, "a capture is a whole segment");
            pieces_.push_back({Kind::Word, piece});
        } else {
            if (!piece.ends_with('}')) malformed(declared, "unclosed capture");
            std::string_view inside = piece.substr(1, piece.size() - 2);
            Kind kind = Kind::Text;
            // Tested before the colon, so "{a:id...}" leaves "a:id" as the name, which the
            // plain-name check below refuses.
            if (inside.ends_with("...")) {
                kind = Kind::Rest;
                inside.remove_suffix(3);
            } else if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
                if (inside.substr(colon + 1) != "id") malformed(declared, "the only capture type is \"id\"");
                kind = Kind::Id;
                inside = inside.substr(0, colon);
            }
            if (inside.empty() || inside.find_first_of("{}:./") != std::string_view::npos)
                malformed(declared, "a capture needs a plain name");
            for (const Piece& earlier : pieces_)
                if (earlier.kind != Kind::Word && earlier.value == inside) malformed(declared, "a name used twice");
            pieces_.push_back({kind, inside});
        }
        // A declaration ending in "/" does not stop here at its last slash: the next round adds an
        // empty word, which equals the empty last segment of such a path.
        if (slash == std::string_view::npos) return;
        rest.remove_prefix(slash + 1);
    }
}

std::optional<PathParams> PathPattern::match(std::span<const std::string> segments) const {
    const bool endsInRest = !pieces_.empty() && pieces_.back().kind == Kind::Rest;
    // Apart from a rest capture, pieces and segments pair one to one. This check also keeps
    // segments[i] below in range.
    if (endsInRest ? segments.size() < pieces_.size() : segments.size() != pieces_.size()) return std::nullopt;
    PathParams params;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        const std::string& segment = segments[i];
        switch (piece.kind) {
        case Kind::Word:
            if (segment != piece.value) return std::nullopt;
            break;
        case Kind::Text:
            params.captures_.push_back({piece.value, segment, std::nullopt});
            break;
        case Kind::Id: {
            const auto id = positiveId(segment);
            if (!id) return std::nullopt;
            params.captures_.push_back({piece.value, segment, id});
            break;
        }
        case Kind::Rest: {
            // Takes this segment and all after it: "a", "b", "c" become "a/b/c".
            std::string joined = segment;
            for (std::size_t j = i + 1; j < segments.size(); ++j) joined += "/" + segments[j];
            params.captures_.push_back({piece.value, std::move(joined), std::nullopt});
            break;
        }
        }
    }
    return params;
}

}  // namespace http
