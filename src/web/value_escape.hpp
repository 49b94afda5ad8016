#pragma once
// Escapers for text that goes into one kind of place in a page; HtmlContext picks among them.

#include <string>
#include <string_view>

#include "web/template.hpp"

namespace web {

// & < > " ' as character references, NUL as U+FFFD. Good for text and quoted attribute values.
std::string escapeHtml(std::string_view text);
// For an attribute value without quotes: also blanks, "=" and "`".
std::string escapeUnquotedAttribute(std::string_view text);

// The start of a URL: only http, https, mailto or a URL without scheme is let through
// ("#ZgotmplZ" otherwise); bytes that may not stand in a URL are percent-escaped.
std::string filterUrlStart(std::string_view text);
// Later in a URL, before any "?" or "#": bytes that may not stand in a URL percent-escaped.
std::string normalizeUrl(std::string_view text);
// After "?" or "#": everything but letters, digits and "-._~" percent-escaped.
std::string escapeUrlComponent(std::string_view text);

// A JS expression standing for the value: a quoted string, a number, true/false, or null.
std::string jsValue(const Value& value);
// The inside of a JS string literal; also safe inside HTML (no < > & or quotes left).
std::string escapeJsString(std::string_view text);
// The inside of a JS regular expression literal: every character matches itself.
std::string escapeJsRegex(std::string_view text);

}  // namespace web
