#pragma once
// Handing a whole line to a file descriptor. A line handed over in one call stays whole next to the
// lines of concurrent requests; the loop only continues what the kernel cut short.

#include <string_view>

namespace console {

// False when the descriptor refuses the data; what was written by then stays written.
bool writeAll(int fd, std::string_view data);

}  // namespace console
