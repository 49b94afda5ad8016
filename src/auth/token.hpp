#pragma once
// Bearer tokens checked against the entries of tokens.json.
// A Token written as "sha256:" and 64 lower-case hex digits is compared with the SHA-256 of the
// presented token, so the file need not hold tokens in the clear. Comparisons take constant time.

#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace auth {

// The token of an `Authorization: Bearer <token>` header (scheme in any letter case, one space);
// empty when no Authorization header was sent, none when the header is not in that form.
std::optional<std::string> presentedToken(const http::Request& request);

// Whether `presented` matches the entry's Token (plain or sha256: form).
bool tokenMatches(std::string_view stored, std::string_view presented);

// True when the presented token equals an entry's Token (an empty entry matches an empty token).
bool CheckToken(const http::Request& request);

// The Name of the tokens.json entry whose (non-empty) token was presented, for the history of an
// edit; empty when none matches (the gate may be off).
std::string writerName(const http::Request& request);

// The gate in front of every create and update: true when the write may go ahead. Otherwise the
// reply is already made (401, WWW-Authenticate: Bearer, {"Error":"unauthorized"}). Empty entries
// never open it, and an unreadable tokens.json keeps it shut. Open to all when not `required` (the
// site turned the gate off).
bool authorizeWrite(http::Response& response, const http::Request& request, bool required);

}  // namespace auth
