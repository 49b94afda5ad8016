/*
 * Finds token entries with a broken hash and prints a line for each one not yet remembered. A
 * digest of place, Name and Token identifies an entry, so editing or moving it makes it count as
 * new.
 */
#include "auth/malformed_entries.hpp"

#include <string_view>

#include <openssl/sha.h>

#include "auth/token.hpp"
#include "console/lines.hpp"

namespace auth {
namespace {

std::string digestOf(std::size_t place, const token& entry) {
    std::string text = std::to_string(place);
    // The zero byte separates the fields: without it, place 1 with Name "2" and place 12 with an
    // empty Name would hash alike.
    text += '\0';
    text += entry.Name;
    text += '\0';
    text += entry.Token;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

void MalformedEntries::report(const std::vector<token>& tokens) {
    // Filled under the lock but printed after it, so slow console output does not hold up other
    // callers.
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (!isMalformedHash(tokens[i].Token)) continue;
            std::string digest = digestOf(i, tokens[i]);
            if (told_.contains(digest)) continue;
            // Clearing before the insert keeps the current digest remembered.
            if (told_.size() >= Remembered) told_.clear();
            told_.insert(std::move(digest));
            lines.push_back("tokens.json: entry " + std::to_string(i + 1) + " (Name \"" +
                            console::printablePath(tokens[i].Name) +
                            "\") starts with \"sha256:\" but is not followed by the 64 hex digits of a SHA-256; "
                            "it opens nothing");
        }
    }
    for (const auto& line : lines) console::printError(line);
}

}  // namespace auth
