// Builds the tree of a template from the lexer's items and adds it, with the templates it
// defines, to a set.

#include <set>

#include "web/template_funcs.hpp"
#include "web/template_lex.hpp"
#include "web/template_tree.hpp"

namespace web {

namespace {

// Deeper nesting than any page needs; it keeps a hostile file from exhausting the stack.
constexpr int maxNesting = 100;

// Words operand() refuses inside a command, so {{print end}} fails with "unexpected end in
// command". The test comes before the function lookup, so a function with one of these names could
// not be called from a template.
const std::set<std::string, std::less<>> keywords{"if", "else", "end", "range", "with", "define",
                                                  "template", "block", "break", "continue"};

// Tells the caller of list() what ended it. `item` points into the parser's items and is null for
// Eof, so it may be followed only for End and Else.
struct Stop {
    enum class Kind { Eof, End, Else };
    Kind kind = Kind::Eof;
    const Item* item = nullptr;
};

// True for a list without nodes and for one whose text is all blanks and line breaks. One node of
// another kind, even an action that prints nothing, makes the body count as filled.
bool isEmptyBody(const NodeList& list) {
    for (const auto& node : list.nodes) {
        if (node.kind != Node::Kind::Text) return false;
        if (node.text.find_first_not_of(" \t\r\n") != std::string::npos) return false;
    }
    return true;
}

// Recursive descent over the items with one shared cursor, pos_. list() reads nodes until
// something closes it, action() picks the rule for one item, and control() and body() call list()
// again for what lies inside. pipeline() and operand() work within a single item, passing the
// token index `i` along by reference. A false return means fail() has set `error`; callers hand it
// straight up, and a parser is not usable after that.
class Parser {
public:
    // Keeps a reference to `items`, so the vector must outlive the parser and stay unchanged while
    // it runs.
    Parser(const std::vector<Item>& items, std::string_view name) : items_(items), name_(name) {}

    // Call once per parser. `defined` is filled only on success, while `body` may hold part of the
    // tree after a failure.
    bool run(NodeList& body, std::vector<std::pair<std::string, NodeList>>& defined) {
        vars_ = {"$"};
        Stop stop;
        if (!list(body, stop, true)) return false;
        // At the top level nothing is open, so only the end of the text may stop the list.
        if (stop.kind == Stop::Kind::End) return fail(*stop.item, "unexpected {{end}}");
        if (stop.kind == Stop::Kind::Else) return fail(*stop.item, "unexpected {{else}}");
        defined = std::move(defined_);
        return true;
    }

    std::string error;

private:
    using Tokens = std::vector<Token>;

    // The first message wins, so the innermost cause is kept. Returning false lets callers write
    // "return fail(...)".
    bool fail(const Item& item, const std::string& message) {
        if (error.empty()) error = "template: " + name_ + ":" + std::to_string(item.line) + ": " + message;
        return false;
    }

    // The kind is compared too, so a quoted "end" or a field .end is not taken for the keyword.
    static bool isKeyword(const Token& t, std::string_view word) {
        return t.kind == Token::Kind::Ident && t.text == word;
    }

    // Items up to the {{end}} or {{else}} that closes this list, or the end of the text.
    bool list(NodeList& out, Stop& stop, bool topLevel) {
        while (pos_ < items_.size()) {
            // The cursor moves before the item is handled, so a nested list() starts right after
            // its opening action and this loop resumes after the {{end}} it consumed.
            const Item& item = items_[pos_++];
            if (item.kind == Item::Kind::Text) {
                Node node;
                node.kind = Node::Kind::Text;
                node.line = item.line;
                node.text = item.text;
                out.nodes.push_back(std::move(node));
                continue;
            }
            // An action item must hold at least one token; front() on an empty vector is
            // undefined.
            const Token& first = item.tokens.front();
            if (isKeyword(first, "end")) {
                if (item.tokens.size() > 1) return fail(item, "unexpected tokens after end");
                stop = {Stop::Kind::End, &item};
                return true;
            }
            if (isKeyword(first, "else")) {
                // Tokens after the else are left to the caller, since only control() knows whether
                // "else if" or "else with" fits.
                stop = {Stop::Kind::Else, &item};
                return true;
            }
            if (isKeyword(first, "define")) {
                // Only run() passes topLevel as true, so a define inside an if, a block or another
                // define ends here.
                if (!topLevel) return fail(item, "{{define}} is only allowed outside other actions");
                if (!define(item)) return false;
                continue;
            }
            Node node;
            if (!action(item, node)) return false;
            out.nodes.push_back(std::move(node));
        }
        stop = {Stop::Kind::Eof, nullptr};
        return true;
    }

    bool action(const Item& item, Node& node) {
        node.line = item.line;
        const Token& first = item.tokens.front();
        if (isKeyword(first, "if")) return control(item, 1, Node::Kind::If, node);
        if (isKeyword(first, "with")) return control(item, 1, Node::Kind::With, node);
        if (isKeyword(first, "range")) return control(item, 1, Node::Kind::Range, node);
        if (isKeyword(first, "template")) return templateCall(item, node);
        if (isKeyword(first, "block")) return block(item, node);
        if (isKeyword(first, "break") || isKeyword(first, "continue")) {
            if (item.tokens.size() > 1) return fail(item, "unexpected tokens after " + first.text);
            // rangeDepth_ counts the range bodies open around this item within the current
            // template body, so {{if}} inside {{range}} may still break.
            if (rangeDepth_ == 0) return fail(item, "{{" + first.text + "}} outside {{range}}");
            node.kind = first.text == "break" ? Node::Kind::Break : Node::Kind::Continue;
            return true;
        }
        node.kind = Node::Kind::Action;
        node.hasPipeline = true;
        std::size_t i = 0;
        // One variable may be declared here. It stays in vars_ until the enclosing control() or
        // body() ends, so later actions of the same list can use it.
        return pipeline(item, i, node.pipeline, 1, false) && finished(item, i);
    }

    // pipeline() stops at the first token it can't take as part of a command; whatever is left
    // from `i` on is an error.
    bool finished(const Item& item, std::size_t i) {
        if (i < item.tokens.size()) return fail(item, "unexpected tokens at the end of the action");
        return true;
    }

    // if / with / range from token `from` of `item` to its {{end}}; an {{else if}} or
    // {{else with}} continues from the {{else}} item and shares the one {{end}}.
    bool control(const Item& item, std::size_t from, Node::Kind kind, Node& node) {
        // Level 100 is accepted and level 101 refused. Failing returns leave the counter raised,
        // which does no harm because the first error ends the parse.
        if (++nesting_ > maxNesting) return fail(item, "actions nested too deeply");
        node.kind = kind;
        node.line = item.line;
        node.hasPipeline = true;
        // Taken before the pipeline is read, so a variable declared in {{if $x := .A}} is known in
        // the body and the else part and dropped with them.
        const std::size_t mark = vars_.size();
        std::size_t i = from;
        if (i >= item.tokens.size()) return fail(item, "missing value for " + item.tokens[from - 1].text);
        // Only range takes two variables, as in {{range $i, $v := .List}}.
        if (!pipeline(item, i, node.pipeline, kind == Node::Kind::Range ? 2 : 1, false) || !finished(item, i))
            return false;
        if (kind == Node::Kind::Range) ++rangeDepth_;
        Stop stop;
        const bool ok = list(node.list, stop, false);
        // Lowered before the else part is read: a {{break}} there belongs to an outer range, or is
        // refused if there is none.
        if (kind == Node::Kind::Range) --rangeDepth_;
        if (!ok) return false;
        // Reported at the opening action's line, as an Eof stop has no item of its own.
        if (stop.kind == Stop::Kind::Eof) return fail(item, "unexpected EOF");
        if (stop.kind == Stop::Kind::Else) {
            const Item& other = *stop.item;
            if (other.tokens.size() > 1) {
                // An if chains only with "else if" and a with only with "else with". Range gives
                // an empty word, so its else must stand alone.
                const std::string_view chained = kind == Node::Kind::If ? "if" : kind == Node::Kind::With ? "with" : "";
                if (chained.empty() || !isKeyword(other.tokens[1], chained))
                    return fail(other, "unexpected tokens after else");
                Node inner;
                // For {{if .A}}x{{else if .B}}y{{end}} this call starts at token 2 of the else
                // item, reads .B and y, and consumes the {{end}}. The outer call must not look for
                // another. Each link of the chain adds one nesting level until the whole chain is
                // closed.
                if (!control(other, 2, kind, inner)) return false;
                node.elseList.nodes.push_back(std::move(inner));
            } else {
                Stop last;
                if (!list(node.elseList, last, false)) return false;
                if (last.kind == Stop::Kind::Eof) return fail(item, "unexpected EOF");
                // This list already is the else part, so a second {{else}} has nothing to belong
                // to.
                if (last.kind == Stop::Kind::Else) return fail(*last.item, "expected {{end}}; found {{else}}");
            }
        }
        // Drops what the pipeline, the body and the else part declared; outer variables lie before
        // `mark` and stay.
        vars_.resize(mark);
        --nesting_;
        return true;
    }

    // Checks the kind before std::get, which would throw if token 1 held something other than a
    // string.
    bool templateName(const Item& item, std::string& name) {
        if (item.tokens.size() < 2 || item.tokens[1].kind != Token::Kind::String)
            return fail(item, "expected a quoted template name after " + item.tokens[0].text);
        name = std::get<std::string>(item.tokens[1].value);
        return true;
    }

    bool templateCall(const Item& item, Node& node) {
        node.kind = Node::Kind::Template;
        if (!templateName(item, node.text)) return false;
        // Tokens 0 and 1 are the keyword and the name. The value after them is optional, and
        // hasPipeline tells {{template "a"}} from {{template "a" .}}.
        std::size_t i = 2;
        if (i < item.tokens.size()) {
            node.hasPipeline = true;
            if (!pipeline(item, i, node.pipeline, 0, false) || !finished(item, i)) return false;
        }
        return true;
    }

    // A body of its own: fresh variables, not inside any range.
    bool body(const Item& item, NodeList& out) {
        if (++nesting_ > maxNesting) return fail(item, "actions nested too deeply");
        // The outer names are set aside, so a block inside {{range $v := .L}} can't refer to $v;
        // only "$" is known in it. nesting_ is not reset, as the recursion goes on growing the
        // same stack.
        auto savedVars = std::move(vars_);
        const int savedRange = rangeDepth_;
        vars_ = {"$"};
        rangeDepth_ = 0;
        Stop stop;
        const bool ok = list(out, stop, false);
        // Restored before `ok` is looked at, so both outcomes leave the outer state as it was.
        vars_ = std::move(savedVars);
        rangeDepth_ = savedRange;
        --nesting_;
        if (!ok) return false;
        if (stop.kind == Stop::Kind::Eof) return fail(item, "unexpected EOF");
        if (stop.kind == Stop::Kind::Else) return fail(*stop.item, "unexpected {{else}}");
        return true;
    }

    bool define(const Item& item) {
        std::string name;
        if (!templateName(item, name)) return false;
        if (item.tokens.size() > 2) return fail(item, "unexpected tokens after the template name");
        NodeList list;
        if (!body(item, list)) return false;
        // Added once the body is complete, so a block inside this define comes before it in
        // defined_.
        defined_.emplace_back(std::move(name), std::move(list));
        return true;
    }

    // Both a definition and a call: the node becomes a Template node naming the block, and the
    // body goes to defined_ rather than into node.list. Unlike {{template}}, a value is required.
    bool block(const Item& item, Node& node) {
        node.kind = Node::Kind::Template;
        if (!templateName(item, node.text)) return false;
        std::size_t i = 2;
        if (i >= item.tokens.size()) return fail(item, "missing value for block");
        node.hasPipeline = true;
        if (!pipeline(item, i, node.pipeline, 0, false) || !finished(item, i)) return false;
        NodeList list;
        if (!body(item, list)) return false;
        defined_.emplace_back(node.text, std::move(list));
        return true;
    }

    // Reads "[$a[, $b] (:=|=)] command | command ..." starting at token i. `maxVars` is how many
    // variables may be declared here (0: none).
    bool pipeline(const Item& item, std::size_t& i, Pipeline& out, int maxVars, bool nested) {
        const Tokens& t = item.tokens;
        const auto isVar = [&](std::size_t k) { return k < t.size() && t[k].kind == Token::Kind::Variable; };
        const auto isBind = [&](std::size_t k) {
            return k < t.size() && (t[k].kind == Token::Kind::Declare || t[k].kind == Token::Kind::Assign);
        };
        std::size_t names = 0;
        // Looks ahead without moving `i`, because a variable may also be an operand: {{$a}} has no
        // bind token after it and is left to the command loop.
        if (isVar(i) && isBind(i + 1)) names = 1;
        else if (isVar(i) && i + 1 < t.size() && t[i + 1].kind == Token::Kind::Comma && isVar(i + 2) && isBind(i + 3))
            names = 2;
        if (names > 0) {
            if (static_cast<int>(names) > maxVars) return fail(item, "too many declarations in command");
            // The bind token sits at i+1 for one name and i+3 for two. In "$a, $b := .L" from i =
            // 1, the names are at 1 and 3, the bind at 4, and the command starts at 5.
            out.assigns = t[i + 2 * names - 1].kind == Token::Kind::Assign;
            for (std::size_t k = 0; k < names; ++k) {
                const std::string& name = t[i + 2 * k].text;
                // "=" needs each name to exist already, while ":=" may repeat a name and so hide
                // the outer one.
                if (out.assigns && !declared(name)) return fail(item, "undefined variable \"" + name + "\"");
                out.variables.push_back(name);
            }
            if (!out.assigns)
                for (const auto& name : out.variables) vars_.push_back(name);
            i += 2 * names;
        }
        for (;;) {
            Command command;
            // A nested pipeline stops on its right paren without consuming it. Outside parentheses
            // the paren goes to operand(), which refuses it.
            while (i < t.size() && t[i].kind != Token::Kind::Pipe && !(nested && t[i].kind == Token::Kind::RightParen)) {
                Operand operand;
                // The local variable hides the method of the same name, hence this->.
                if (!this->operand(item, i, operand)) return false;
                command.operands.push_back(std::move(operand));
            }
            // Catches "{{| f}}", "f |" and "()" alike, since each leaves a command without
            // operands.
            if (command.operands.empty()) return fail(item, "missing value for command");
            const Operand& head = command.operands.front();
            if (head.kind != Operand::Kind::Function) {
                if (command.operands.size() > 1) return fail(item, "can't give argument to non-function");
                // Only a function may follow a "|": ".A | print" can pass, ".A | .B" can't.
                if (!out.commands.empty()) return fail(item, "non-function in a pipeline stage after the first");
                if (head.kind == Operand::Kind::Literal && std::holds_alternative<std::monostate>(head.literal))
                    return fail(item, "nil is not a command");
            }
            out.commands.push_back(std::move(command));
            if (i < t.size() && t[i].kind == Token::Kind::Pipe) {
                ++i;
                continue;
            }
            return true;
        }
    }

    // Tells only whether the name exists. A redeclared name is in vars_ twice, and cutting the
    // vector back leaves the outer entry.
    bool declared(const std::string& name) const {
        for (const auto& v : vars_)
            if (v == name) return true;
        return false;
    }

    // ".A.B" written straight after an operand.
    void chain(const Tokens& t, std::size_t& i, Operand& operand) {
        while (i < t.size() && t[i].kind == Token::Kind::Field && !t[i].spaceBefore) operand.fields.push_back(t[i++].text);
    }

    // Takes one operand and moves `i` past it. The caller must make sure that `i` is within the
    // tokens.
    bool operand(const Item& item, std::size_t& i, Operand& out) {
        const Token& token = item.tokens[i++];
        switch (token.kind) {
            case Token::Kind::Dot:
                out.kind = Operand::Kind::Dot;
                return true;
            case Token::Kind::Field:
                out.kind = Operand::Kind::Field;
                out.fields.push_back(token.text);
                // ".A.B" becomes one operand with fields A and B, while ".A .B" becomes two,
                // because the blank ends the chain.
                chain(item.tokens, i, out);
                return true;
            case Token::Kind::Variable:
                if (!declared(token.text)) return fail(item, "undefined variable \"" + token.text + "\"");
                out.kind = Operand::Kind::Variable;
                out.name = token.text;
                chain(item.tokens, i, out);
                return true;
            case Token::Kind::String:
            case Token::Kind::Number:
                out.kind = Operand::Kind::Literal;
                out.literal = token.value;
                return true;
            case Token::Kind::LeftParen: {
                // Shares the counter with control() and body(), since parentheses recurse on the
                // same stack.
                if (++nesting_ > maxNesting) return fail(item, "parentheses nested too deeply");
                out.kind = Operand::Kind::Nested;
                out.nested = std::make_shared<Pipeline>();
                // With maxVars 0, a declaration inside parentheses is refused.
                if (!pipeline(item, i, *out.nested, 0, true)) return false;
                if (i >= item.tokens.size()) return fail(item, "unclosed left paren");
                // Steps over the right paren, the one token that can stop a nested pipeline before
                // the item ends. Fields written straight after it, as in (f .X).Name, then apply
                // to the result.
                ++i;
                --nesting_;
                chain(item.tokens, i, out);
                return true;
            }
            case Token::Kind::Ident:
                out.kind = Operand::Kind::Literal;
                if (token.text == "true" || token.text == "false") {
                    out.literal = token.text == "true";
                    return true;
                }
                // The literal keeps its default value, which pipeline() recognises as nil: allowed
                // as an argument, refused as a command.
                if (token.text == "nil") return true;
                if (keywords.contains(token.text)) return fail(item, "unexpected " + token.text + " in command");
                // Functions are checked while parsing, so a misspelt name fails even in a branch
                // that would never run.
                if (!isFunction(token.text)) return fail(item, "function \"" + token.text + "\" not defined");
                out.kind = Operand::Kind::Function;
                out.name = token.text;
                return true;
            case Token::Kind::RightParen: return fail(item, "unexpected right paren");
            default: return fail(item, "unexpected operator in command");
        }
    }

    const std::vector<Item>& items_;
    std::string name_;
    std::size_t pos_ = 0;
    // Names in scope, innermost last. "$" comes first in every body and is never cut off.
    std::vector<std::string> vars_;
    int rangeDepth_ = 0;
    int nesting_ = 0;
    // Finished defines and blocks in the order they were closed; repeated names are kept and
    // settled by install().
    std::vector<std::pair<std::string, NodeList>> defined_;
};

void install(TemplateSet& set, std::string name, NodeList list) {
    const auto it = set.templates.find(name);
    // A blank body never replaces a template that exists. A text holding only defines has a blank
    // body of its own, so parsing it under a name already in the set keeps that template. A name
    // not yet in the set is added even if blank.
    if (it != set.templates.end() && isEmptyBody(list)) return;
    set.templates[std::move(name)] = std::make_shared<const NodeList>(std::move(list));
}

}  // namespace

// The set is touched only after the whole text has been lexed and parsed, so a failure leaves it
// as it was. `error` is meaningful only when this returns false.
bool parseTemplate(TemplateSet& set, std::string_view name, std::string_view text, std::string& error) {
    std::vector<Item> items;
    int line = 0;
    if (!lexTemplate(text, items, line, error)) {
        error = "template: " + std::string(name) + ":" + std::to_string(line) + ": " + error;
        return false;
    }
    Parser parser(items, name);
    NodeList body;
    std::vector<std::pair<std::string, NodeList>> defined;
    if (!parser.run(body, defined)) {
        error = parser.error;
        return false;
    }
    // The text's own body goes in first, then the definitions in order, so the last filled
    // definition of a name wins, even over the body when the names match.
    install(set, std::string(name), std::move(body));
    for (auto& [definedName, list] : defined) install(set, std::move(definedName), std::move(list));
    return true;
}

}  // namespace web
