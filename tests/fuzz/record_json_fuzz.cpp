// The API's record decoder over request bodies, for records of every field kind. The first byte
// picks the record and whether a single object or a list is read; the rest is the body.
// Whatever decodes must encode to a value that decodes to the same encoding again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/json_read.hpp"
#include "records/json_write.hpp"
#include "records/models.hpp"

namespace {

// Aborting makes libFuzzer report the input as a failure. The format adds no final line end, so
// callers that pass an error text append one.
[[noreturn]] void disagree(std::string_view what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%.*s:\n  %s  %s", static_cast<int>(what.size()), what.data(), first.c_str(),
                 second.c_str());
    std::abort();
}

// The body itself is not compared, as it may spell the same record with other spacing; only two
// encodings are. A refused body is a normal end, provided the decoder left a reason.
template <class R>
void checkOne(std::string_view body) {
    R record;
    std::string error;
    if (!records::json::decode(body, record, error)) {
        if (error.empty()) disagree("a failed decoding must say why", "", "\n");
        return;
    }
    const std::string encoded = records::json::encode(record);
    // A fresh record, so a field lost in the encoding cannot survive from the first decoding.
    R again;
    if (!records::json::decode(encoded, again, error)) disagree("an encoded record does not decode", encoded, error + "\n");
    const std::string reencoded = records::json::encode(again);
    if (reencoded != encoded) disagree("encoding is not stable", encoded, reencoded);
}

// The same round trip through decodeList, with a whole vector encoded at once.
template <class R>
void checkList(std::string_view body) {
    std::vector<R> records;
    std::string error;
    if (!records::json::decodeList(body, records, error)) {
        if (error.empty()) disagree("a failed decoding must say why", "", "\n");
        return;
    }
    const std::string encoded = records::json::encode(records);
    std::vector<R> again;
    if (!records::json::decodeList(encoded, again, error))
        disagree("an encoded list does not decode", encoded, error + "\n");
    const std::string reencoded = records::json::encode(again);
    if (reencoded != encoded) disagree("encoding is not stable", encoded, reencoded);
}

template <class R>
void check(bool list, std::string_view body) {
    list ? checkList<R>(body) : checkOne<R>(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no selector, and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    const unsigned selector = data[0];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool list = selector & 1;
    // Bit 0 chose the list; the next three bits choose the record. Byte 5 is 101 in binary: a
    // list, and 5 >> 1 is 2, so Classroom. The upper four bits change nothing, so byte 21 does the
    // same.
    switch ((selector >> 1) % 8) {
        case 0: check<records::Teacher>(list, body); break;
        case 1: check<records::Group>(list, body); break;        // booleans
        case 2: check<records::Classroom>(list, body); break;
        case 3: check<records::Scheduleofgroup>(list, body); break;
        case 4: check<records::Subject>(list, body); break;
        case 5: check<records::Semester>(list, body); break;
        case 6: check<records::Subjectofplan>(list, body); break;
        // Only 7 is left here, since the remainder is 0 to 7.
        default: check<records::Attestation>(list, body); break;
    }
    return 0;
}
