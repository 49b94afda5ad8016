#pragma once
// Whole-file reading and writing for the generator's input files and dumps.

#include <string>
#include <string_view>
#include <system_error>

namespace schedule {

// The file's whole content; empty when it cannot be opened or read, is not a regular file (a pipe
// or a device), or is too large to hold.
std::string readFile(const std::string& path) noexcept;

// Creates or truncates the file (mode 0666 before the umask) and writes the text. Only a failure
// to open is reported; a failed write leaves a short file.
std::error_code writeFile(const std::string& path, std::string_view text) noexcept;

}  // namespace schedule
