#pragma once
// Reading a file of the working directory whole: settings.json, tokens.json, the page templates,
// the system's MIME list, the generator's input files and workbooks. One place decides what counts
// as unreadable.

#include <string>

#include "outcome/result.hpp"

namespace files {

// The whole file, or why not: it cannot be opened, is not a regular file (a directory or a pipe
// would fail late or block) or a read fails. The reason names the file and the cause.
outcome::Result<std::string> readWhole(const std::string& path);

}  // namespace files
