#pragma once
// Bearer tokens checked against the entries of tokens.json.
// A Token written as "sha256:" and 64 hex digits is compared with the SHA-256 of the presented
// token, so the file need not hold tokens in the clear; one that starts with "sha256:" and is not
// followed by such digits matches nothing. Comparisons take constant time.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/token_checks.hpp"
#include "auth/tokens_file.hpp"
#include "http/message.hpp"

namespace auth {

// The token of an `Authorization: Bearer <token>` header (scheme in any letter case, one space);
// empty when no Authorization header was sent, none when the header is not in that form.
std::optional<std::string> presentedToken(const http::Request& request);

// Whether `presented` matches the entry's Token (plain or sha256: form).
bool tokenMatches(std::string_view stored, std::string_view presented);

// An entry's Token that starts with "sha256:" (in any letter case) but is not followed by exactly
// 64 hex digits: it matches nothing.
bool isMalformedHash(std::string_view stored);

// Whether `presented` matches any entry; entries with an empty Token only when `allowEmpty`. Every
// entry is compared, so the time taken does not tell which one matched.
bool anyEntryMatches(const std::vector<token>& tokens, std::string_view presented, bool allowEmpty);

// True when the presented token equals an entry's Token (an empty entry matches an empty token).
bool CheckToken(const http::Request& request);

// The Name of the tokens.json entry whose (non-empty) token was presented, for the history of an
// edit; empty when none matches (the gate may be off).
std::string writerName(const http::Request& request);

// The gate in front of every create and update: true when the write may go ahead. Otherwise the
// reply is already made: 401, WWW-Authenticate: Bearer, {"Error":"unauthorized"}, or 429 when the
// client's host failed too often within a minute (see failed_checks.hpp). Empty entries never
// open it, and an unreadable tokens.json keeps it shut. Open to all when not `required` (the site
// turned the gate off).
bool authorizeWrite(http::Response& response, const http::Request& request, bool required, TokenChecks& checks);

// Before a request that goes through the gate is logged or run: when its host is already beyond
// its limit and its token opens nothing, the failure is counted, the reply is the 429 and the
// answer is true; the caller sends it as it is, without a request line in the logs.
bool refuseWhileLimited(http::Response& response, const http::Request& request, TokenChecks& checks);

// 429 with `Retry-After` and a Russian {"Error"}.
void refuseGuessing(http::Response& response, std::chrono::seconds retryAfter);

}  // namespace auth
