#pragma once
// A route's path declared with its parameters, matched by whole segments (http/path_segments.hpp):
//
//     "/api/weeks/{week:id}/lessons/{lesson:id}"
//
// Each piece between slashes is a word the segment must equal, or a capture: `{name}` takes any one
// segment as text, `{name:id}` one that is a whole number from 1 in decimal digits and nothing
// else (no sign, no spaces; "007" is 7), `{name...}` the rest of the path, one segment or more,
// joined by "/" again (only last). A pattern ending in "/" wants a last empty segment, as a path
// ending in "/" has. A segment that is not of its capture's type makes the pattern not match, so
// that the next declared pattern is tried.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace http {

// What a matched pattern captured, by the names it declared.
class PathParams {
public:
    // The capture's value; asking for a name the pattern does not declare, or a text capture as an
    // id, is a wiring mistake and throws std::logic_error.
    std::uint64_t id(std::string_view name) const;
    const std::string& text(std::string_view name) const;

private:
    friend class PathPattern;
    struct Capture {
        std::string_view name;
        std::string text;
        std::optional<std::uint64_t> id;
    };
    const Capture& find(std::string_view name) const;
    std::vector<Capture> captures_;
};

class PathPattern {
public:
    // `declared` is the whole path, beneath the subtree `prefix` (a pattern ending in "/") that the
    // route set answers; only what follows the prefix is matched. A malformed declaration (not
    // beneath the prefix, an unclosed or unknown capture, a rest capture that is not last, a name
    // used twice) throws std::invalid_argument: a wiring mistake to find at start-up. `declared`
    // must outlive the pattern (declarations are string literals).
    PathPattern(std::string_view declared, std::string_view prefix);

    // The captures when `segments` (the path after the prefix, as http::pathSegments gives it:
    // none for the prefix itself) match the pattern.
    std::optional<PathParams> match(std::span<const std::string> segments) const;

    std::string_view declared() const { return declared_; }

private:
    enum class Kind { Word, Text, Id, Rest };
    struct Piece {
        Kind kind;
        std::string_view value;  // the word, or the capture's name
    };
    std::string_view declared_;
    std::vector<Piece> pieces_;
};

// Whole-number text as a typed path segment reads it (see `{name:id}`): nullopt unless it is
// decimal digits only, from 1 within 64 bits.
std::optional<std::uint64_t> positiveId(std::string_view text);

}  // namespace http
