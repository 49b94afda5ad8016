#include "auth/token.hpp"

#include <cctype>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "auth/tokens_file.hpp"
#include "jsontext/json_text.hpp"

namespace auth {
namespace {

constexpr std::string_view HashPrefix = "sha256:";

bool isHashForm(std::string_view stored) {
    if (stored.size() != HashPrefix.size() + 64 || !stored.starts_with(HashPrefix)) return false;
    for (const char c : stored.substr(HashPrefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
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

bool anyEntryMatches(const std::vector<token>& tokens, std::string_view presented, bool allowEmpty) {
    bool matched = false;
    // Every entry is compared, so the time taken does not tell which entry matched.
    for (const auto& entry : tokens) {
        if (!allowEmpty && entry.Token.empty()) continue;
        if (tokenMatches(entry.Token, presented)) matched = true;
    }
    return matched;
}

}  // namespace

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

bool tokenMatches(std::string_view stored, std::string_view presented) {
    if (isHashForm(stored)) return constantTimeEqual(stored.substr(HashPrefix.size()), sha256Hex(presented));
    return constantTimeEqual(stored, presented);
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

bool authorizeWrite(http::Response& response, const http::Request& request, bool required) {
    if (!required) return true;
    if (const auto presented = presentedToken(request); presented && anyEntryMatches(getTokens(), *presented, false))
        return true;
    response.status = 401;
    response.headers.set("WWW-Authenticate", "Bearer");
    response.body = jsontext::encodeMessage("Error", "unauthorized");
    return false;
}

}  // namespace auth
