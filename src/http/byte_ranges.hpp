#pragma once
// The "Range" request header for byte ranges: which slices of a representation of a known size
// a client asks for.

#include <cstdint>
#include <string_view>
#include <vector>

namespace http {

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

struct RangeRequest {
    enum class Kind {
        whole,          // no usable Range: send the whole representation
        ranges,         // `ranges` holds one or more satisfiable slices, in the client's order
        unsatisfiable,  // byte ranges asked for, none of them within the size, or malformed
    };
    Kind kind = Kind::whole;
    std::vector<ByteRange> ranges;
};

// Most slices one request may ask for; more than that is answered with the whole body, which
// is always a correct answer and keeps a request of thousands of tiny ranges cheap.
inline constexpr std::size_t maxRanges = 16;

// `header` is the Range value. A unit other than "bytes" is ignored (whole). A malformed byte
// range set is unsatisfiable. Slices that start beyond the end are dropped; ends beyond it are
// cut to it. When the slices together are longer than the body, or too many, the answer is the
// whole body: overlapping slices of a small file are not worth a multipart answer larger than
// the file.
RangeRequest parseRange(std::string_view header, std::uint64_t size);

}  // namespace http
