#pragma once
// Splits a template's text into plain text and actions, and an action into tokens. Trim markers
// and comments are dealt with here, so the parser sees neither.

#include <string>
#include <string_view>
#include <vector>

#include "web/template.hpp"

namespace web {

struct Token {
    enum class Kind { Ident, Field, Dot, Variable, String, Number, LeftParen, RightParen, Pipe, Declare, Assign, Comma };
    Kind kind = Kind::Ident;
    std::string text;  // name of an ident, field ("Name" of ".Name") or variable ("$x")
    Value value;       // of a string or number
    bool spaceBefore = false;
};

struct Item {
    enum class Kind { Text, Action };
    Kind kind = Kind::Text;
    int line = 0;
    std::string text;
    std::vector<Token> tokens;
};

// False with `error` (and the line in `errorLine`) on a malformed action, string, number or
// comment.
bool lexTemplate(std::string_view text, std::vector<Item>& items, int& errorLine, std::string& error);

}  // namespace web
