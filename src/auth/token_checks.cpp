/*
 * Connects a request to the failure counter and the malformed-entry report. Summaries of ended
 * windows come back from the counter as values and are printed here, outside its lock.
 */
#include "auth/token_checks.hpp"

#include "auth/token.hpp"
#include "auth/tokens_file.hpp"
#include "console/request_log.hpp"

namespace auth {

bool TokenChecks::opens(const http::Request& request) {
    const auto presented = presentedToken(request);
    if (!presented) return false;
    const std::vector<token> tokens = getTokens();
    // Runs before the comparison, so broken entries are reported even when the token matches
    // another one.
    malformed_.report(tokens);
    return anyEntryMatches(tokens, *presented, false);
}

namespace {

void tell(const std::vector<FailedChecks::Summary>& ended) {
    for (const auto& summary : ended) console::showRefusedGuesses(summary.host, summary.refused);
}

}  // namespace

FailedChecks::Verdict TokenChecks::failed(const http::Request& request) {
    FailedChecks::Verdict verdict = failures_.fail(hostKey(hostOf(request.remoteAddress)), FailedChecks::Clock::now());
    tell(verdict.ended);
    return verdict;
}

bool TokenChecks::limited(const http::Request& request) {
    // One time serves both calls, so a window reported as ended is not also judged as still
    // running.
    const auto now = FailedChecks::Clock::now();
    tell(failures_.ended(now));
    return failures_.limited(hostKey(hostOf(request.remoteAddress)), now);
}

}  // namespace auth
