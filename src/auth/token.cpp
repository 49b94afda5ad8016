#include "auth/token.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "auth/tokens_file.hpp"
#include "jsontext/json_text.hpp"

namespace auth {
namespace {

constexpr std::string_view HashPrefix = "sha256:";
constexpr std::size_t DigestDigits = 64;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char lowerHex(char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; }

// The prefix in any letter case: "SHA256:" is the same slip as upper-case digits.
bool hasHashPrefix(std::string_view stored) {
    if (stored.size() < HashPrefix.size()) return false;
    for (std::size_t i = 0; i < HashPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(stored[i])) != HashPrefix[i]) return false;
    return true;
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        // Spend the same work as a real comparison so that timing shows only the length.
        CRYPTO_memcmp(a.data(), a.data(), a.size());
        return false;
    }
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool anyEntryMatches(const std::vector<token>& tokens, std::string_view presented, bool allowEmpty) {
    bool matched = false;
    for (const auto& entry : tokens) {
        if (!allowEmpty && entry.Token.empty()) continue;
        if (tokenMatches(entry.Token, presented)) matched = true;
    }
    return matched;
}

std::optional<std::string> presentedToken(const http::Request& request) {
    const auto value = request.headers.get("Authorization");
    if (!value) return std::string();
    // The scheme is a case-insensitive word followed by one space and the token itself; a value
    // in any other form is not a bearer credential at all, so it is refused rather than guessed at.
    constexpr std::string_view Scheme = "bearer ";
    const std::string_view text = *value;
    if (text.size() <= Scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < Scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != Scheme[i]) return std::nullopt;
    return std::string(text.substr(Scheme.size()));
}

bool isMalformedHash(std::string_view stored) {
    if (!hasHashPrefix(stored)) return false;
    const std::string_view digits = stored.substr(HashPrefix.size());
    return digits.size() != DigestDigits || !std::all_of(digits.begin(), digits.end(), isHexDigit);
}

bool tokenMatches(std::string_view stored, std::string_view presented) {
    // An entry that says it is a hash is never read as a plain token: a digest miscopied into the
    // file would otherwise open writes to whoever sends its text.
    if (!hasHashPrefix(stored)) return constantTimeEqual(stored, presented);
    if (isMalformedHash(stored)) return false;
    std::string digest(stored.substr(HashPrefix.size()));
    std::transform(digest.begin(), digest.end(), digest.begin(), lowerHex);
    return constantTimeEqual(digest, sha256Hex(presented));
}

bool CheckToken(const http::Request& request) {
    const auto presented = presentedToken(request);
    return presented && anyEntryMatches(getTokens(), *presented, true);
}

std::string writerName(const http::Request& request) {
    const auto presented = presentedToken(request);
    if (!presented) return {};
    std::string name;
    // Every entry is compared, as for the gate, so the time taken does not tell which one matched.
    for (const auto& entry : getTokens())
        if (!entry.Token.empty() && tokenMatches(entry.Token, *presented) && name.empty()) name = entry.Name;
    return name;
}

bool authorizeWrite(http::Response& response, const http::Request& request, bool required, TokenChecks& checks) {
    if (!required || checks.opens(request)) return true;
    if (const auto verdict = checks.failed(request); verdict.limited) {
        refuseGuessing(response, verdict.retryAfter);
        return false;
    }
    response.status = 401;
    response.headers.set("WWW-Authenticate", "Bearer");
    response.body = jsontext::encodeMessage("Error", "unauthorized");
    return false;
}

bool refuseWhileLimited(http::Response& response, const http::Request& request, TokenChecks& checks) {
    if (!checks.limited(request) || checks.opens(request)) return false;
    // The minute may have ended just now; the request is refused all the same, as it was decided.
    refuseGuessing(response, checks.failed(request).retryAfter);
    return true;
}

void refuseGuessing(http::Response& response, std::chrono::seconds retryAfter) {
    const auto seconds = std::to_string(std::max<std::chrono::seconds::rep>(1, retryAfter.count()));
    response.status = 429;
    response.headers.set("Retry-After", seconds);
    response.body = jsontext::encodeMessage(
        "Error", "слишком много неверных токенов с этого адреса: повторите через " + seconds + " с");
}

}  // namespace auth
