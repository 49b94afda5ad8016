#pragma once
// JSON text as this server writes it, shared by the API and the generator: strings with the
// escapes that clients expect (<, > and & as \u003c \u003e \u0026; U+2028 and U+2029 escaped;
// each byte that is not valid UTF-8 as \ufffd). No library writes exactly this, so it is ours.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jsontext {

void appendString(std::string& out, std::string_view text);
void appendUint(std::string& out, std::uint64_t value);
inline void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// {"<member>":"<text>"} and a line feed: the shape of the API's error and result replies.
std::string encodeMessage(std::string_view member, std::string_view text);

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when its first byte does not
// start one (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t validUtf8Length(std::string_view text);

// The code point of the valid UTF-8 sequence `character` (of the length validUtf8Length gives).
char32_t codePointOf(std::string_view character);

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// Whether a JSON key names an (ASCII) field without regard to letter case, folding as Unicode
// simple case folding does: ASCII letters, and the two non-ASCII letters that fold onto them,
// U+017F (long s) and U+212A (Kelvin sign).
bool equalFold(std::string_view key, std::string_view fieldName);

}  // namespace jsontext
