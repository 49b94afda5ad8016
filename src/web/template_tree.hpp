#pragma once
// The parsed form of a template, shared by the parser and the executor.

#include <memory>
#include <string>
#include <vector>

#include "web/template.hpp"

namespace web {

struct Pipeline;

struct Operand {
    enum class Kind { Dot, Field, Variable, Literal, Function, Nested };
    Kind kind = Kind::Dot;
    std::string name;                  // variable or function name
    std::vector<std::string> fields;   // ".A.B" after the operand
    Value literal;
    std::shared_ptr<Pipeline> nested;  // "( ... )"
};

struct Command {
    std::vector<Operand> operands;
};

struct Pipeline {
    std::vector<std::string> variables;  // declared or assigned, in order
    bool assigns = false;                // "=" rather than ":="
    std::vector<Command> commands;
};

struct Node;

struct NodeList {
    std::vector<Node> nodes;
};

struct Node {
    enum class Kind { Text, Action, If, Range, With, Template, Break, Continue };
    Kind kind = Kind::Text;
    int line = 0;
    std::string text;   // Text: the bytes; Template: the name called
    bool hasPipeline = false;
    Pipeline pipeline;
    NodeList list;      // the body
    NodeList elseList;  // {{else}} part; an {{else if}} is an If node alone in it
};

}  // namespace web
