/*
 * Loads the token list from disk and decodes it into entries. A read or decoding failure is
 * printed on the console and answered with an empty list, so a caller cannot tell it from an empty
 * array.
 */
#include "auth/tokens_file.hpp"

#include <array>
#include <span>

#include "console/lines.hpp"
#include "files/read_whole.hpp"
#include "jsontext/field_reader.hpp"

namespace auth {

bool decodeTokens(std::string_view text, std::vector<token>& tokens, std::string& error) {
    tokens.clear();
    // Entries are appended one by one, so the targets always point into the last one.
    std::array<jsontext::FieldTarget, 2> current;
    const auto next = [&]() -> std::span<const jsontext::FieldTarget> {
        auto& entry = tokens.emplace_back();
        // Set again for each element: emplace_back may move the whole vector, which would leave
        // earlier pointers dangling.
        current = {{{"Name", &entry.Name}, {"Token", &entry.Token}}};
        return current;
    };
    return jsontext::decodeArray(text, next, error);
}

std::vector<token> getTokens() {
    const auto text = files::readWhole(std::string(TokensFile));
    if (!text) {
        console::printError(text.reason());
        return {};
    }
    std::vector<token> tokens;
    std::string error;
    if (!decodeTokens(*text, tokens, error)) {
        console::printError(error);
        // Entries decoded before the fault are dropped, not returned.
        return {};
    }
    return tokens;
}

}  // namespace auth
