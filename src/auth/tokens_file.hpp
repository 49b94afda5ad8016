#pragma once
// tokens.json: a JSON array of {"Name": ..., "Token": ...}, read afresh for every check so that
// edits apply at once. Keys match as in request bodies (exactly, else without regard to letter
// case); the file must hold the array and nothing after it.

#include <string>
#include <string_view>
#include <vector>

namespace auth {

inline constexpr std::string_view TokensFile = "tokens.json";

struct token {
    std::string Name;
    std::string Token;
};

// False with the reason in `error` when `text` is not such an array; a null element is an entry
// with both fields empty, null as the whole text the empty list.
bool decodeTokens(std::string_view text, std::vector<token>& tokens, std::string& error);

// The entries of tokens.json; empty when it cannot be read or decoded, after printError with the
// reason ("tokens.json: Permission denied") when that reason differs from the last failure's.
std::vector<token> getTokens();

}  // namespace auth
