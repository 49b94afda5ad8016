#pragma once
// Reading a small file of the working directory whole: settings.json, tokens.json, the page
// templates, the system's MIME list. One place decides what counts as unreadable.

#include <string>

namespace files {

// The whole file into `text`. False when it cannot be opened, is not a regular file (a directory
// or a pipe would fail late or block) or a read fails; `error` then names the file and the cause.
bool readWhole(const std::string& path, std::string& text, std::string& error);

}  // namespace files
