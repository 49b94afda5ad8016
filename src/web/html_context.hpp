#pragma once
// Follows the page as it is written, byte by byte, to know where in the HTML the next inserted
// value lands, so that it can be escaped for exactly that place. Tracking the real output (rather
// than the template's source) sees every branch and included template as the browser will.
//
// Places told apart, and what an inserted value becomes there:
//   HTML text, <title>, <textarea>       entities for & < > " ' (NUL as U+FFFD)
//   a quoted attribute value             the same
//   an unquoted attribute value          also blanks, = and ` as entities
//   a URL attribute (href, src, ...)     at its start only http, https, mailto or relative URLs
//                                        ("#ZgotmplZ" otherwise); percent-escaped, fully so after
//                                        "?" or "#"; then entities
//   <script> and on* attributes          a JS value: text as a quoted string, numbers and
//                                        booleans bare, nothing as null; inside a JS string or
//                                        regular expression the text escaped for it; in a JS
//                                        comment nothing
//   inside a tag, as an attribute name   plain names only; "ZgotmplZ" for anything else
//   <style>, style attributes, srcdoc    "ZgotmplZ" (CSS is not escaped, so nothing goes in)
//   an HTML comment                      nothing
// A value in a tag name or inside a JS template literal is refused (an execution error).
// Not handled: character references inside attribute values are not decoded before the JS and
// URL rules look at them.

#include <string>
#include <string_view>

#include "web/template.hpp"

namespace web {

// What an attribute's value is to the browser, judged by the attribute's name.
enum class AttrKind { Plain, Url, Js, Css };

class HtmlContext {
public:
    // Follows bytes written to the page.
    void feed(std::string_view text);

    // The bytes to write for `value` at the current place; false with `error` when no safe
    // form exists. Empty text and nothing need no escaping and are always accepted.
    bool escape(const Value& value, std::string& out, std::string& error) const;

private:
    enum class Html {
        Text, Less, EndTagOpen, TagName, InTag, AttrName, AfterAttrName, BeforeValue, Value,
        Bang, BangDash, Comment, Declaration, RawText
    };
    enum class Raw { None, Script, Style, Rcdata };
    enum class Js { Expr, Slash, Double, Single, Template, Regex, LineComment, BlockComment };
    enum class UrlPart { Start, Path, Query };

    void step(char c);
    void endTag();
    void startValue(char quote);
    void valueChar(char c);
    void jsStep(char c);
    void rawStep(char c);
    void jsReset();

    Html html_ = Html::Text;
    std::string tag_;
    bool endTag_ = false;
    std::string attr_;
    AttrKind attrKind_ = AttrKind::Plain;
    char quote_ = 0;  // of the attribute value; 0 when unquoted
    UrlPart url_ = UrlPart::Start;
    int dashes_ = 0;  // in an HTML comment

    Raw raw_ = Raw::None;
    std::string rawEnd_;      // "</script" and the like
    std::size_t matched_ = 0; // bytes of rawEnd_ seen
    bool endPending_ = false;

    Js js_ = Js::Expr;
    bool regexAllowed_ = true;
    bool jsEscape_ = false;
    bool inClass_ = false;
    bool starSeen_ = false;
    std::string word_;
};

}  // namespace web
