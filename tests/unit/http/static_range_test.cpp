/*
 * Checks how parseRange turns a Range header and a body size into byte slices. The outcome is one
 * of three kinds: slices to send, an unsatisfiable request, or the whole body when the header is
 * to be ignored. The tests are split along these kinds, and the first also compares the slices
 * themselves.
 */
#include <gtest/gtest.h>

#include "http/byte_ranges.hpp"

namespace {

using Kind = http::RangeRequest::Kind;

struct Slice {
    std::uint64_t start, length;
    // Lets whole vectors of slices be compared in one expectation.
    bool operator==(const Slice&) const = default;
};

std::vector<Slice> slices(const http::RangeRequest& r) {
    std::vector<Slice> out;
    for (const auto& b : r.ranges) out.push_back({b.start, b.length});
    return out;
}

// All against a body of 1000 bytes unless a case says otherwise.
TEST(ParseRange, SatisfiableSets) {
    // Ends are inclusive, so 0-499 has 500 bytes. A leading minus counts from the end: -500 starts
    // at 500, and -5000 is cut to the whole body. 900-5000 ends at byte 999, giving 100 bytes.
    const struct {
        const char* header;
        std::vector<Slice> expected;
    } cases[] = {
        {"bytes=0-0", {{0, 1}}},
        {"bytes=0-499", {{0, 500}}},
        {"bytes=500-", {{500, 500}}},
        {"bytes=999-", {{999, 1}}},
        {"bytes=-1", {{999, 1}}},
        {"bytes=-500", {{500, 500}}},
        {"bytes=-5000", {{0, 1000}}},
        {"bytes=900-5000", {{900, 100}}},
        {"Bytes=1-2", {{1, 2}}},
        {"  bytes=1-2  ", {{1, 2}}},
        {"bytes=0-9,20-29", {{0, 10}, {20, 10}}},
        {"bytes= 0-9 , 20-29 ", {{0, 10}, {20, 10}}},
        {"bytes=20-29,0-9", {{20, 10}, {0, 10}}},  // the client's order is kept
        {"bytes=0-9,,20-29,", {{0, 10}, {20, 10}}},
        {"bytes=0-9,2000-3000", {{0, 10}}},  // slices past the end are dropped
        {"bytes=-10,0-9", {{990, 10}, {0, 10}}},
        {"bytes=0-499,500-999", {{0, 500}, {500, 500}}},
    };
    for (const auto& c : cases) {
        const auto r = http::parseRange(c.header, 1000);
        EXPECT_EQ(r.kind, Kind::ranges) << c.header;
        EXPECT_EQ(slices(r), c.expected) << c.header;
    }
}

// One malformed element spoils the whole set, as in 1-2,x, whereas an empty element beside a good
// one is skipped. An empty body has no byte to give, so even 0- fails at size 0. The long run of
// nines does not fit 64 bits and must not wrap round to a valid start.
TEST(ParseRange, UnsatisfiableOrMalformed) {
    const struct {
        const char* header;
        std::uint64_t size;
    } cases[] = {
        {"bytes=1000-", 1000},
        {"bytes=1000-2000", 1000},
        {"bytes=1000-,2000-", 1000},
        {"bytes=-0", 1000},
        {"bytes=0-", 0},
        {"bytes=-5", 0},
        {"bytes=", 1000},
        {"bytes=,", 1000},
        {"bytes=5", 1000},
        {"bytes=5-4", 1000},
        {"bytes=a-b", 1000},
        {"bytes=-", 1000},
        {"bytes=1-2,x", 1000},
        {"bytes=--5", 1000},
        {"bytes=+1-2", 1000},
        {"bytes=99999999999999999999-", 1000},
    };
    for (const auto& c : cases) {
        const auto r = http::parseRange(c.header, c.size);
        EXPECT_EQ(r.kind, Kind::unsatisfiable) << c.header;
        EXPECT_TRUE(r.ranges.empty()) << c.header;
    }
}

TEST(ParseRange, WholeBodyWhenRangeIsNotWorthHonouring) {
    std::string many = "bytes=";
    // Runs to maxRanges inclusive, one slice too many. The slices are single bytes ten apart, so
    // their sum stays small and the count decides; their starts lie inside the 1000 bytes while
    // maxRanges is below 100. The comma left at the end is an empty element, which the parser
    // skips.
    for (std::size_t i = 0; i <= http::maxRanges; ++i) many += std::to_string(i * 10) + "-" + std::to_string(i * 10) + ",";
    std::string allowed = "bytes=";
    for (std::size_t i = 0; i < http::maxRanges; ++i) allowed += std::to_string(i * 10) + "-" + std::to_string(i * 10) + ",";

    // 0-600 and 400-999 ask for 601 + 600 = 1201 bytes of a 1000-byte body, so the whole body is
    // shorter. Exactly 1000, as with 0-499,500-999 above, is still served as slices.
    const struct {
        std::string header;
        Kind kind;
    } cases[] = {
        {"items=0-5", Kind::whole},             // a unit we do not know
        {"bytes 0-5", Kind::whole},
        {"", Kind::whole},
        {"bytes=0-999,0-999", Kind::whole},     // more bytes than the body
        {"bytes=0-600,400-999", Kind::whole},
        {many, Kind::whole},
        {allowed, Kind::ranges},
    };
    for (const auto& c : cases) EXPECT_EQ(http::parseRange(c.header, 1000).kind, c.kind) << c.header;
}

}  // namespace
