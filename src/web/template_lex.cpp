/*
 * Cuts template text into items: stretches of plain text, and actions holding their tokens.
 * Lexer::run alternates between the two: it looks for "{{", stores the text before it, then lets
 * action() read tokens up to the closing braces. Whether that close trims is carried over to the
 * next stretch of text. The methods share the position pos_ and the line counter line_, and a
 * failure goes up as false with its message and line kept in the object. The order of tokens is
 * not judged here; unbalanced parentheses, for example, pass.
 */
#include "web/template_lex.hpp"

#include <algorithm>
#include <charconv>

namespace web {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// ASCII only: a letter such as "é" cannot start or continue a name and is refused inside an
// action.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

// The value of a hexadecimal digit, or -1 for any other character; quoted() also uses it for octal
// and checks the result against the base.
int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Surrogates and values above 0x10FFFF become U+FFFD, so the result is valid UTF-8. Example:
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Good for one run over one text. It keeps a view of the text, which must stay alive meanwhile;
// the items get copies.
class Lexer {
public:
    Lexer(std::string_view text, std::vector<Item>& items) : text_(text), items_(items) {}

    bool run(int& errorLine, std::string& error) {
        bool trimNext = false;
        while (pos_ < text_.size()) {
            const std::size_t open = text_.find("{{", pos_);
            std::string_view plain = text_.substr(pos_, open == std::string_view::npos ? text_.npos : open - pos_);
            // Taken before counting, so a text item carries the line on which its stretch begins,
            // before any trimming.
            const int plainLine = line_;
            // Counted before trimming, as newlines that a trim marker removes still belong to the
            // source lines.
            countLines(plain);
            if (trimNext) plain = trimFront(plain);
            if (open == std::string_view::npos) {
                addText(plain, plainLine);
                break;
            }
            std::size_t start = open + 2;
            // The "-" is a trim marker only with a blank after it; {{-3}} has none and stays the
            // number minus three.
            if (start + 1 < text_.size() && text_[start] == '-' && isSpace(text_[start + 1])) {
                plain = trimBack(plain);
                start += 2;
            }
            addText(plain, plainLine);
            pos_ = start;
            // On success pos_ stands behind the closing braces, so each round moves forward.
            if (!action(trimNext)) {
                errorLine = failLine_;
                error = error_;
                return false;
            }
        }
        return true;
    }

private:
    static std::string_view trimFront(std::string_view s) {
        while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
        return s;
    }
    static std::string_view trimBack(std::string_view s) {
        while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
        return s;
    }

    void countLines(std::string_view s) { line_ += static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

    void addText(std::string_view s, int line) {
        // Nothing between two actions, or text trimmed away entirely, makes no item.
        if (s.empty()) return;
        Item item;
        item.kind = Item::Kind::Text;
        item.line = line;
        item.text = std::string(s);
        items_.push_back(std::move(item));
    }

    // Records the line reached so far, which in an action over several lines can lie below the
    // line of its "{{".
    bool fail(std::string message) {
        error_ = std::move(message);
        failLine_ = line_;
        return false;
    }

    // At pos_: "}}" or " -}}" closes the action; the blank before "-" was skipped already.
    bool atClose(bool spaceBefore, bool& trim) const {
        // Only looks, without moving pos_; close() does that. "}}" needs no blank before it, "-}}"
        // does.
        if (text_.substr(pos_, 2) == "}}") {
            trim = false;
            return true;
        }
        if (spaceBefore && text_.substr(pos_, 3) == "-}}") {
            trim = true;
            return true;
        }
        return false;
    }

    void close(bool trim) { pos_ += trim ? 3 : 2; }

    bool action(bool& trimNext) {
        Item item;
        item.kind = Item::Kind::Action;
        item.line = line_;
        if (text_.substr(pos_, 2) == "/*") return comment(trimNext);
        for (;;) {
            bool spaced = false;
            while (pos_ < text_.size() && isSpace(text_[pos_])) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
                spaced = true;
            }
            if (pos_ >= text_.size()) return fail("unclosed action");
            bool trim = false;
            // Must come before lexToken(), which would refuse the "-" of " -}}" and the "}" of
            // "}}".
            if (atClose(spaced, trim)) {
                close(trim);
                trimNext = trim;
                break;
            }
            Token token;
            // Blanks make no token, so this flag is all that tells ".A .B" from ".A.B"; both give
            // two Field tokens.
            token.spaceBefore = spaced;
            if (!lexToken(token)) return false;
            item.tokens.push_back(std::move(token));
        }
        // Reached for "{{}}" and "{{ }}" alike.
        if (item.tokens.empty()) return fail("missing value for command");
        items_.push_back(std::move(item));
        return true;
    }

    bool comment(bool& trimNext) {
        const std::size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return fail("unclosed comment");
        countLines(text_.substr(pos_, end - pos_));
        pos_ = end + 2;
        bool trim = false;
        bool spaced = false;
        if (pos_ < text_.size() && isSpace(text_[pos_]) && text_.substr(pos_ + 1, 3) == "-}}") {
            ++pos_;
            spaced = true;
        }
        if (!atClose(spaced, trim)) return fail("comment ends before closing delimiter");
        close(trim);
        trimNext = trim;
        return true;
    }

    // Reads one token at pos_, which must lie inside the text; action() has checked that. The
    // first character, at times with the one after it, decides the kind.
    bool lexToken(Token& token) {
        const char c = text_[pos_];
        const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        switch (c) {
            case '"': return quoted(token);
            case '`': return raw(token);
            case '(': return single(token, Token::Kind::LeftParen);
            case ')': return single(token, Token::Kind::RightParen);
            case '|': return single(token, Token::Kind::Pipe);
            case ',': return single(token, Token::Kind::Comma);
            case '=': return single(token, Token::Kind::Assign);
            case ':':
                if (next != '=') return fail("expected :=");
                token.kind = Token::Kind::Declare;
                pos_ += 2;
                return true;
            case '$':
                token.kind = Token::Kind::Variable;
                // A lone "$" gives the text "$", the name under which the executor binds the data
                // of a template.
                token.text = "$" + std::string(word(pos_ + 1));
                pos_ += token.text.size();
                return true;
            case '.':
                // A letter makes ".Name" a field, a digit makes ".5" a number, anything else is
                // the dot itself. The stored name leaves out the dot, hence the extra 1 in the
                // advance.
                if (isIdentStart(next)) {
                    token.kind = Token::Kind::Field;
                    token.text = std::string(word(pos_ + 1));
                    pos_ += 1 + token.text.size();
                    return true;
                }
                if (isDigit(next)) return number(token);
                return single(token, Token::Kind::Dot);
            case '\'': return fail("character constants are not supported");
            default: break;
        }
        // A sign belongs to a number only if a digit or a point follows; the language has no
        // arithmetic, so a sign elsewhere is an error.
        if (isDigit(c) || ((c == '+' || c == '-') && (isDigit(next) || next == '.'))) return number(token);
        if (isIdentStart(c)) {
            // Keywords, function names, true, false and nil all come out as Ident; they are not
            // told apart here.
            token.kind = Token::Kind::Ident;
            token.text = std::string(word(pos_));
            pos_ += token.text.size();
            return true;
        }
        return fail("unexpected \"" + std::string(1, c) + "\" in command");
    }

    // The longest run of name characters from `from` on; empty if there is none.
    std::string_view word(std::size_t from) const {
        std::size_t end = from;
        while (end < text_.size() && isIdentChar(text_[end])) ++end;
        return text_.substr(from, end - from);
    }

    bool single(Token& token, Token::Kind kind) {
        token.kind = kind;
        ++pos_;
        return true;
    }

    // A backslash has no meaning in a raw string, and newlines are allowed, so they must be
    // counted.
    bool raw(Token& token) {
        const std::size_t end = text_.find('`', pos_ + 1);
        if (end == std::string_view::npos) return fail("unterminated raw quoted string");
        token.kind = Token::Kind::String;
        const std::string_view body = text_.substr(pos_ + 1, end - pos_ - 1);
        countLines(body);
        token.value = std::string(body);
        pos_ = end + 1;
        return true;
    }

    // Works on its own position and moves pos_ only on success. A newline inside is an error, so
    // there are no lines to count.
    bool quoted(Token& token) {
        std::string out;
        std::size_t p = pos_ + 1;
        for (;;) {
            if (p >= text_.size() || text_[p] == '\n') return fail("unterminated quoted string");
            const char c = text_[p];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                ++p;
                continue;
            }
            if (p + 1 >= text_.size()) return fail("unterminated quoted string");
            const char e = text_[p + 1];
            p += 2;
            // Each "continue" goes on with the next character of the string; only the default case
            // reaches the numeric escapes below.
            switch (e) {
                case 'a': out += '\a'; continue;
                case 'b': out += '\b'; continue;
                case 'f': out += '\f'; continue;
                case 'n': out += '\n'; continue;
                case 'r': out += '\r'; continue;
                case 't': out += '\t'; continue;
                case 'v': out += '\v'; continue;
                case '\\': out += '\\'; continue;
                case '"': out += '"'; continue;
                case '\'': out += '\''; continue;
                default: break;
            }
            int digits = 0, base = 16;
            if (e == 'x') digits = 2;
            else if (e == 'u') digits = 4;
            else if (e == 'U') digits = 8;
            else if (e >= '0' && e <= '7') {
                // Two digits and the one already seen make three. Example: \101 reads 1, 0, 1 and
                // gives 64 + 0 + 1 = 65, the letter "A".
                digits = 2;
                base = 8;
                --p;  // the first octal digit is part of the number
                ++digits;
            } else {
                return fail("unknown escape sequence in quoted string");
            }
            std::uint32_t v = 0;
            for (int i = 0; i < digits; ++i, ++p) {
                // The end of the text counts as a bad digit, so a cut-off escape fails the same
                // way as a wrong one.
                const int d = p < text_.size() ? hexDigit(text_[p]) : -1;
                if (d < 0 || d >= base) return fail("invalid escape sequence in quoted string");
                // Cannot overflow: the longest form, \U with eight hexadecimal digits, just fills
                // the 32 bits.
                v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
            }
            if (e == 'x' || base == 8) {
                if (v > 255) return fail("octal escape value above 255");
                out += static_cast<char>(v);
            } else {
                appendUtf8(out, v);
            }
        }
        token.kind = Token::Kind::String;
        token.value = std::move(out);
        pos_ = p + 1;
        return true;
    }

    // Takes the whole run of characters that could belong to a number and judges it afterwards, so
    // "3abc" is a bad number and not 3 followed by a name.
    bool number(Token& token) {
        std::size_t end = pos_;
        if (text_[end] == '+' || text_[end] == '-') ++end;
        while (end < text_.size()) {
            const char c = text_[end];
            const char prev = text_[end - 1];
            // A sign inside a number is taken only after an exponent letter: "1e-5" is one number,
            // while "1-2" ends at the sign and gives 1 and -2.
            const bool sign = (c == '+' || c == '-') && (prev == 'e' || prev == 'E' || prev == 'p' || prev == 'P');
            if (!isIdentChar(c) && c != '.' && !sign) break;
            ++end;
        }
        const std::string spelled(text_.substr(pos_, end - pos_));
        // Underscores are dropped, so 1_000 reads as 1000; the error message keeps the original
        // spelling.
        std::string digits;
        for (char c : spelled)
            if (c != '_') digits += c;
        token.kind = Token::Kind::Number;
        if (parseNumber(digits, token.value)) {
            pos_ = end;
            return true;
        }
        return fail("bad number syntax: \"" + spelled + "\"");
    }

    // Sign and base prefix are removed first, since from_chars is given only the digits. Example:
    // "-0x10" notes the minus, picks base 16, reads "10" as 16 and gives -16.
    static bool parseNumber(std::string s, Value& out) {
        bool negative = false;
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
            negative = s[0] == '-';
            s.erase(0, 1);
        }
        if (s.empty()) return false;
        int base = 10;
        std::size_t skip = 0;
        // A leading zero alone means octal: 010 is 8 and 08 is refused. With a point or an
        // exponent, as in 0.5, the number stays decimal.
        if (s.size() > 1 && s[0] == '0') {
            // Setting this bit turns an ASCII capital into its small letter, so 0X works like 0x.
            const char k = static_cast<char>(s[1] | 0x20);
            if (k == 'x') base = 16, skip = 2;
            else if (k == 'b') base = 2, skip = 2;
            else if (k == 'o') base = 8, skip = 2;
            else if (s.find_first_of(".eE") == std::string::npos) base = 8, skip = 1;
        }
        const std::string body = s.substr(skip);
        // Asked only in base 10, because "e" is an ordinary digit in hexadecimal.
        if (base == 10 && body.find_first_of(".eE") != std::string::npos) {
            double d = 0;
            const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
            // from_chars stops at the first character it cannot use, so the end must be compared
            // as well; "1.2.3" would otherwise pass as 1.2.
            if (ec != std::errc() || ptr != body.data() + body.size()) return false;
            out = negative ? -d : d;
            return true;
        }
        if (body.empty()) return false;
        std::uint64_t u = 0;
        const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), u, base);
        if (ec != std::errc() || ptr != body.data() + body.size()) return false;
        // The negative side reaches one further: 2^63 is allowed with a minus, 2^63 - 1 without.
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        if (u > limit) return false;
        // Negated while unsigned, where wrapping is defined; negating 2^63 as a signed number
        // would overflow.
        out = negative ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u);
        return true;
    }

    std::string_view text_;
    std::vector<Item>& items_;
    // Next character to read; it never passes the end of the text, which the substr calls rely on.
    std::size_t pos_ = 0;
    int line_ = 1;
    int failLine_ = 0;
    std::string error_;
};

}  // namespace

// Appends to `items`; after a failure the items found before it are still there.
bool lexTemplate(std::string_view text, std::vector<Item>& items, int& errorLine, std::string& error) {
    return Lexer(text, items).run(errorLine, error);
}

}  // namespace web
