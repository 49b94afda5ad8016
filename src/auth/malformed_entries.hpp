#pragma once
// Entries of tokens.json that say they are a hash ("sha256:…") and are none: they open nothing,
// and the operator is told which one it is, by its place and Name, never its Token. tokens.json is
// read for every check, so each such entry as written is told once, not once a request.

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "auth/tokens_file.hpp"

namespace auth {

class MalformedEntries {
public:
    // One console line for each malformed entry of `tokens` not told before.
    void report(const std::vector<token>& tokens);

private:
    // Digests of what was told (place, Name and Token), never the Token itself; forgotten as a
    // whole when it grows past a bound, which only costs repeating a line.
    static constexpr std::size_t Remembered = 1024;
    std::mutex mutex_;
    std::set<std::string> told_;
};

}  // namespace auth
