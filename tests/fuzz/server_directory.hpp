#pragma once
// A working directory for fuzz targets that run the server's handlers: the project's page
// templates and models.txt, a small static/ tree and generator input of our own, log files that
// go to /dev/null, a tokens.json with one token, and a database address where nothing listens, so
// that every query fails at once instead of waiting. Standard output (the console lines of every
// request) is sent to /dev/null too; crash reports go to standard error as usual.

#include <string_view>

#include "http/router.hpp"

namespace fuzz {

// The token tokens.json accepts; the dictionaries carry "Bearer " + it.
inline constexpr std::string_view writeToken = "fuzz-token";

// Creates the directory, makes it the working directory and installs the settings and the pool.
// Call once, from LLVMFuzzerInitialize, with its arguments: libFuzzer reads them afterwards, so
// the corpus folders and files named on the command line are made absolute first, and crash
// reproducers are written to the folder the run started in unless -artifact_prefix says otherwise.
void enterServerDirectory(int* argc, char*** argv);

// The server's own route table, built once.
const http::Router& serverRouter();

}  // namespace fuzz
