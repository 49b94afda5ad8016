/*
 * Runs a state machine over the output bytes and, on request, turns a value into the form that
 * fits the state reached. The feed method passes bytes to step, which follows the HTML and hands
 * attribute values to valueChar and raw element content to rawStep; both drive jsStep where the
 * bytes are JavaScript. The escape method reads these states without moving them, so what it
 * returns counts only once it goes through feed. Output must be fed in page order but may be cut
 * at any byte, because half-read names, words and slashes are kept in members.
 */
#include "web/html_context.hpp"

#include <array>

#include "web/template_funcs.hpp"
#include "web/value_escape.hpp"

namespace web {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isIdentChar(char c) {
    // Bytes from 0x80 up count as identifier characters, so a UTF-8 letter does not split a word.
    // The cast is needed because plain char may be signed.
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Words after which a "/" starts a regular expression rather than a division.
bool regexMayFollow(std::string_view word) {
    static constexpr std::array<std::string_view, 14> words{"return", "typeof", "case",   "do",    "else",
                                                            "in",     "instanceof", "new", "delete", "void",
                                                            "throw",  "yield",  "await",  "of"};
    for (auto w : words)
        if (w == word) return true;
    return false;
}

// Expects a lower-case name, which the callers ensure. Prefixes go first, so "data-href" and
// "xlink:href" are both judged as "href".
AttrKind classify(std::string_view name) {
    if (name.starts_with("data-")) name.remove_prefix(5);
    if (const auto colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name.starts_with("on")) return AttrKind::Js;
    if (name == "style" || name == "srcdoc") return AttrKind::Css;
    static constexpr std::array<std::string_view, 18> urls{
        "href",     "src",     "action",  "formaction", "cite",    "data",   "poster",  "background", "codebase",
        "longdesc", "usemap",  "manifest", "icon",      "profile", "classid", "archive", "ping",      "xmlns"};
    for (auto u : urls)
        if (name == u) return AttrKind::Url;
    // Catches names outside the list by their parts: "srcset" and "data-imgurl" both count as
    // URLs.
    if (name.find("src") != std::string_view::npos || name.find("uri") != std::string_view::npos ||
        name.find("url") != std::string_view::npos)
        return AttrKind::Url;
    return AttrKind::Plain;
}

// A value standing where an attribute name goes may only be a harmless name itself.
std::string attributeName(std::string_view sofar, const std::string& text) {
    if (text.empty()) return text;
    // Only the first character of a name has to be a letter, so "1" is refused on its own but
    // accepted after "col".
    bool plain = isLetter(text.front()) || !sofar.empty();
    for (char c : text) plain = plain && (isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_');
    // The joined name is judged, not just the inserted part: "hr" followed by "ef" gives "href",
    // which is a URL attribute and so refused.
    std::string whole(sofar);
    for (char c : text) whole += lower(c);
    if (!plain || classify(whole) != AttrKind::Plain) return "ZgotmplZ";
    return text;
}

}  // namespace

void HtmlContext::feed(std::string_view text) {
    // Most of a page is text between tags, and text changes nothing until the next '<': skip to it
    // instead of stepping through every byte.
    std::size_t i = 0;
    while (i < text.size()) {
        if (html_ == Html::Text) {
            i = text.find('<', i);
            if (i == std::string_view::npos) return;
        }
        step(text[i++]);
    }
}

void HtmlContext::jsReset() {
    js_ = Js::Expr;
    regexAllowed_ = true;
    jsEscape_ = false;
    inClass_ = false;
    starSeen_ = false;
    word_.clear();
}

void HtmlContext::endTag() {
    html_ = Html::Text;
    // The ">" of an end tag leads back to plain text; only a start tag can open raw content.
    if (endTag_) return;
    if (tag_ == "script") raw_ = Raw::Script;
    else if (tag_ == "style") raw_ = Raw::Style;
    else if (tag_ == "textarea" || tag_ == "title") raw_ = Raw::Rcdata;
    else return;
    html_ = Html::RawText;
    rawEnd_ = "</" + tag_;
    matched_ = 0;
    endPending_ = false;
    // An on* attribute of the same tag may have left JS state behind, and a script body must start
    // afresh.
    jsReset();
}

void HtmlContext::startValue(char quote) {
    html_ = Html::Value;
    quote_ = quote;
    // A new value must not inherit the URL position or JS state of the attribute before it.
    url_ = UrlPart::Start;
    attrKind_ = classify(attr_);
    jsReset();
}

void HtmlContext::valueChar(char c) {
    if (attrKind_ == AttrKind::Url) {
        // The part only moves forward. In "/a?b/c" the first "/" gives Path, "?" gives Query, and
        // the later "/" changes nothing.
        if (c == '?' || c == '#') url_ = UrlPart::Query;
        else if (url_ == UrlPart::Start) url_ = UrlPart::Path;
    } else if (attrKind_ == AttrKind::Js) {
        jsStep(c);
    }
}

void HtmlContext::step(char c) {
    switch (html_) {
        case Html::Text:
            if (c == '<') html_ = Html::Less;
            return;
        case Html::Less:
            if (isLetter(c)) {
                html_ = Html::TagName;
                tag_.assign(1, lower(c));
                endTag_ = false;
            } else if (c == '/') {
                html_ = Html::EndTagOpen;
            } else if (c == '!') {
                html_ = Html::Bang;
            } else if (c == '?') {
                html_ = Html::Declaration;
            } else {
                html_ = Html::Text;
                // The "<" was ordinary text, but this byte may itself open a tag: in "<<b" the
                // second "<" has to be looked at again.
                step(c);
            }
            return;
        case Html::EndTagOpen:
            if (isLetter(c)) {
                html_ = Html::TagName;
                tag_.assign(1, lower(c));
                endTag_ = true;
            } else {
                html_ = c == '>' ? Html::Text : Html::Declaration;
            }
            return;
        case Html::TagName:
            if (isSpace(c) || c == '/') html_ = Html::InTag;
            else if (c == '>') endTag();
            else tag_ += lower(c);
            return;
        case Html::InTag:
            if (c == '>') endTag();
            else if (!isSpace(c) && c != '/') {
                html_ = Html::AttrName;
                attr_.assign(1, lower(c));
            }
            return;
        case Html::AttrName:
            if (isSpace(c)) html_ = Html::AfterAttrName;
            else if (c == '/') html_ = Html::InTag;
            else if (c == '=') html_ = Html::BeforeValue;
            else if (c == '>') endTag();
            else attr_ += lower(c);
            return;
        // The name is kept across blanks, so "href = x" still assigns to href; any other character
        // starts a new attribute.
        case Html::AfterAttrName:
            if (c == '/') html_ = Html::InTag;
            else if (c == '=') html_ = Html::BeforeValue;
            else if (c == '>') endTag();
            else if (!isSpace(c)) {
                html_ = Html::AttrName;
                attr_.assign(1, lower(c));
            }
            return;
        case Html::BeforeValue:
            if (c == '"' || c == '\'') startValue(c);
            else if (c == '>') endTag();
            else if (!isSpace(c)) {
                startValue(0);
                // Without a quote, the byte that starts the value is also its first content, so it
                // has to advance the URL or JS state.
                valueChar(c);
            }
            return;
        case Html::Value:
            // Inside quotes a ">" belongs to the value; without quotes a blank or ">" ends it.
            if (quote_ != 0 ? c == quote_ : isSpace(c)) html_ = Html::InTag;
            else if (quote_ == 0 && c == '>') endTag();
            else valueChar(c);
            return;
        case Html::Bang:
            html_ = c == '-' ? Html::BangDash : c == '>' ? Html::Text : Html::Declaration;
            return;
        case Html::BangDash:
            if (c == '-') {
                html_ = Html::Comment;
                dashes_ = 0;
            } else {
                html_ = c == '>' ? Html::Text : Html::Declaration;
            }
            return;
        case Html::Comment:
            // Tested before the count is updated, since the ">" itself resets it. Two or more
            // dashes directly before it close the comment, so "--->" does too.
            if (c == '>' && dashes_ >= 2) html_ = Html::Text;
            dashes_ = c == '-' ? dashes_ + 1 : 0;
            return;
        case Html::Declaration:
            if (c == '>') html_ = Html::Text;
            return;
        case Html::RawText:
            rawStep(c);
            return;
    }
}

void HtmlContext::rawStep(char c) {
    // The full "</script" has been seen, but only a blank, "/" or ">" after it makes it an end
    // tag; "</scripts" stays content.
    if (endPending_) {
        endPending_ = false;
        if (isSpace(c) || c == '/' || c == '>') {
            raw_ = Raw::None;
            // Has to be set before step is called, or the byte would come straight back here. From
            // there "/" or a blank leads into the tag and ">" closes it.
            html_ = Html::TagName;
            endTag_ = true;
            step(c);
            return;
        }
    }
    if (lower(c) == rawEnd_[matched_]) {
        if (++matched_ == rawEnd_.size()) {
            endPending_ = true;
            matched_ = 0;
        }
    } else {
        // "<" occurs only at the front of rawEnd_, so this is the one restart possible: in
        // "<</script" the second "<" begins the match.
        matched_ = c == '<' ? 1 : 0;
    }
    // JS sees the bytes of a possible end tag as well, so its state is right if the match fails. A
    // JS string does not hide a real end tag.
    if (raw_ == Raw::Script) jsStep(c);
}

void HtmlContext::jsStep(char c) {
    switch (js_) {
        case Js::Expr:
            if (isIdentChar(c)) {
                word_ += c;
                regexAllowed_ = false;
                return;
            }
            if (!word_.empty()) {
                // Judged when the word is complete: after "return" a "/" starts a regular
                // expression, after "x" it divides. Blanks that follow leave the answer as it is.
                regexAllowed_ = regexMayFollow(word_);
                word_.clear();
            }
            if (c == '"') js_ = Js::Double;
            else if (c == '\'') js_ = Js::Single;
            else if (c == '`') js_ = Js::Template;
            else if (c == '/') js_ = Js::Slash;
            else if (c == ')' || c == ']') regexAllowed_ = false;
            else if (!isSpace(c)) regexAllowed_ = true;
            return;
        // One "/" is held back until the next byte shows what it was. Comments leave regexAllowed_
        // alone, so the code after them is judged by what stood before.
        case Js::Slash:
            if (c == '/') {
                js_ = Js::LineComment;
            } else if (c == '*') {
                js_ = Js::BlockComment;
                starSeen_ = false;
            } else if (regexAllowed_) {
                js_ = Js::Regex;
                jsEscape_ = false;
                inClass_ = false;
                // This byte is already part of the pattern and may be a backslash or "[", so it is
                // stepped again in the new state.
                jsStep(c);
            } else {
                js_ = Js::Expr;
                // After a division sign an operand is due, so another "/" would start a regular
                // expression.
                regexAllowed_ = true;
                jsStep(c);
            }
            return;
        case Js::Double:
        case Js::Single:
        case Js::Template: {
            const char quote = js_ == Js::Double ? '"' : js_ == Js::Single ? '\'' : '`';
            if (jsEscape_) jsEscape_ = false;
            else if (c == '\\') jsEscape_ = true;
            else if (c == quote || (c == '\n' && js_ != Js::Template)) {
                js_ = Js::Expr;
                regexAllowed_ = false;
            }
            return;
        }
        case Js::Regex:
            if (jsEscape_) jsEscape_ = false;
            else if (c == '\\') jsEscape_ = true;
            else if (c == '[') inClass_ = true;
            else if (c == ']') inClass_ = false;
            else if ((c == '/' && !inClass_) || c == '\n') {
                js_ = Js::Expr;
                regexAllowed_ = false;
            }
            return;
        case Js::LineComment:
            if (c == '\n') js_ = Js::Expr;
            return;
        case Js::BlockComment:
            if (c == '/' && starSeen_) js_ = Js::Expr;
            starSeen_ = c == '*';
            return;
    }
}

bool HtmlContext::escape(const Value& value, std::string& out, std::string& error) const {
    const std::string text = valueText(value);
    // Shared by script bodies and on* attributes. Cases that return true without writing rely on
    // out having been cleared.
    const auto js = [&]() -> bool {
        switch (js_) {
            case Js::Expr: out = jsValue(value); return true;
            case Js::Slash:
                // Empty text could leave "//", which is a comment, so an empty group stands in for
                // it.
                if (regexAllowed_) out = text.empty() ? "(?:)" : escapeJsRegex(text);
                else out = " " + jsValue(value);
                return true;
            case Js::Double:
            case Js::Single: out = escapeJsString(text); return true;
            // Inside a class the group's characters would be taken literally, so empty text stays
            // empty there.
            case Js::Regex: out = text.empty() && !inClass_ ? "(?:)" : escapeJsRegex(text); return true;
            case Js::Template:
                if (text.empty()) return true;
                error = "a value inside a JS template literal cannot be escaped";
                return false;
            case Js::LineComment:
            case Js::BlockComment: return true;
        }
        return true;
    };
    out.clear();
    switch (html_) {
        case Html::Text: out = escapeHtml(text); return true;
        case Html::Less:
        case Html::EndTagOpen:
        case Html::TagName:
            if (text.empty()) return true;
            error = "a value cannot stand in a tag name";
            return false;
        case Html::InTag:
        case Html::AfterAttrName: out = attributeName("", text); return true;
        case Html::AttrName: out = attributeName(attr_, text); return true;
        case Html::Bang:
        case Html::BangDash:
        case Html::Comment:
        case Html::Declaration: return true;
        case Html::RawText:
            if (raw_ == Raw::Script) return js();
            if (raw_ == Raw::Style) out = text.empty() ? "" : "ZgotmplZ";
            else out = escapeHtml(text);
            return true;
        case Html::BeforeValue:
        case Html::Value: break;
    }
    // An attribute value; after "=" without a quote the value starts unquoted.
    const bool starting = html_ == Html::BeforeValue;
    // Before the value's first byte startValue has not run, so attrKind_, quote_, url_ and js_ may
    // still describe an earlier attribute; the kind is taken from attr_ instead.
    const AttrKind kind = starting ? classify(attr_) : attrKind_;
    const bool quoted = !starting && quote_ != 0;
    std::string raw;
    switch (kind) {
        case AttrKind::Plain: raw = text; break;
        case AttrKind::Css: raw = text.empty() ? "" : "ZgotmplZ"; break;
        case AttrKind::Url:
            // For href="/find?q=" the "?" has already set Query, so a value there is escaped as a
            // single component.
            if (starting || url_ == UrlPart::Start) raw = filterUrlStart(text);
            else if (url_ == UrlPart::Path) raw = normalizeUrl(text);
            else raw = escapeUrlComponent(text);
            break;
        case AttrKind::Js:
            if (starting) out = jsValue(value);
            else if (!js()) return false;
            raw = std::move(out);
            break;
    }
    // HTML escaping comes last because the browser undoes it first, before it reads the result as
    // a URL or as script.
    out = quoted ? escapeHtml(raw) : escapeUnquotedAttribute(raw);
    return true;
}

}  // namespace web
