// The generator's readers of input/groups.json and input/teachers.json. The first byte picks the
// reader; the rest is the file. A file either reads or is refused whole; neither may crash.

#include <cstdint>
#include <string_view>

#include "schedule/formats/readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        (void)schedule::teachersFromJSON(text);
    else
        (void)schedule::groupsFromJSON(text);
    return 0;
}
