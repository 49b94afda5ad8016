// Runs a parsed template, writing text as it is and values escaped for where they land.

#include <cstddef>
#include <cstdint>

#include "web/html_context.hpp"
#include "web/template_funcs.hpp"
#include "web/template_tree.hpp"

namespace web {

namespace {

// Nesting of control structures and template calls together, so that a template including
// itself ends with an error instead of exhausting the stack.
constexpr int maxDepth = 200;

// How a walk ended. Break and Continue travel up through the enclosing lists until the loop in
// control() takes them; Failed travels all the way up to run().
enum class Flow { Normal, Break, Continue, Failed };

// State of a single execution. Steps, depth, variables and the HTML context are shared by the page
// and the templates it calls, so limits and escaping cover the output as a whole.
class Executor {
public:
    Executor(const TemplateSet& set, std::string& out, const ExecutionLimits& limits)
        : set_(set), out_(out), limits_(limits) {}

    bool run(std::string_view name, const Value& data, std::string& error) {
        const bool ok = call(name, data) != Flow::Failed;
        if (!ok) error = error_;
        return ok;
    }

private:
    // Keeps the first message only and builds it at once, while current_ and line_ still point at
    // the failing node.
    Flow fail(const std::string& message) {
        if (error_.empty()) error_ = "template: " + current_ + ":" + std::to_string(line_) + ": " + message;
        return Flow::Failed;
    }

    // The same for the methods that answer bool, so that they can write "return failed(...)".
    bool failed(const std::string& message) {
        fail(message);
        return false;
    }

    Flow call(std::string_view name, const Value& dot) {
        const auto it = set_.templates.find(name);
        if (it == set_.templates.end())
            return fail("no template \"" + std::string(name) + "\" associated with template \"" + current_ + "\"");
        // Tested before anything is changed, so the message names the calling template. Depth
        // counts from 0: 200 levels can be entered, the next one fails.
        if (depth_ >= maxDepth) return fail("exceeded maximum template depth (" + std::to_string(maxDepth) + ")");
        ++depth_;
        // The called template must not see the caller's variables, so they are set aside and it
        // starts with "$" alone, bound to its own dot.
        auto savedVars = std::move(vars_);
        auto savedName = std::move(current_);
        const int savedLine = line_;
        vars_ = {{"$", dot}};
        current_ = it->first;
        const Flow flow = walk(*it->second, dot);
        // After a failure, name and line stay at the place that failed.
        if (flow != Flow::Failed) {
            current_ = std::move(savedName);
            line_ = savedLine;
        }
        vars_ = std::move(savedVars);
        --depth_;
        return flow;
    }

    // Stops at the first node that does not end normally and hands its result up, which is how
    // {{break}} skips the rest of a loop body.
    Flow walk(const NodeList& list, const Value& dot) {
        for (const auto& n : list.nodes) {
            const Flow flow = node(n, dot);
            if (flow != Flow::Normal) return flow;
        }
        return Flow::Normal;
    }

    // Cutting the variable stack back to its old size ends the scope of what the pipeline and the
    // body declared. Assignments to outer variables survive, as those entries lie below the mark.
    Flow nested(const Node& n, const Value& dot) {
        if (depth_ >= maxDepth) return fail("exceeded maximum template depth (" + std::to_string(maxDepth) + ")");
        ++depth_;
        const std::size_t mark = vars_.size();
        const Flow flow = control(n, dot);
        if (flow != Flow::Failed) vars_.resize(mark);
        --depth_;
        return flow;
    }

    // Counts one step of the execution; false once the budget is spent.
    bool step() {
        // Counts before comparing, so a limit of 5 allows exactly five steps and the sixth fails.
        if (++steps_ <= limits_.steps) return true;
        return failed("execution exceeded " + std::to_string(limits_.steps) + " steps");
    }

    Flow node(const Node& n, const Value& dot) {
        // Set before step(), so that an exhausted budget is reported at this node's line.
        line_ = n.line;
        if (!step()) return Flow::Failed;
        switch (n.kind) {
            case Node::Kind::Text:
                return emitText(n.text) ? Flow::Normal : Flow::Failed;
            case Node::Kind::Action: {
                Value v;
                if (!pipeline(n.pipeline, dot, v, true)) return Flow::Failed;
                // A declaration or assignment prints nothing: {{$x := 5}} only binds $x.
                if (!n.pipeline.variables.empty()) return Flow::Normal;
                return emitValue(v) ? Flow::Normal : Flow::Failed;
            }
            case Node::Kind::Template: {
                // Without a pipeline this stays "nothing", which then is the dot of the called
                // template.
                Value v;
                if (n.hasPipeline && !pipeline(n.pipeline, dot, v, false)) return Flow::Failed;
                return call(n.text, v);
            }
            case Node::Kind::Break: return Flow::Break;
            case Node::Kind::Continue: return Flow::Continue;
            case Node::Kind::If:
            case Node::Kind::With:
            case Node::Kind::Range: return nested(n, dot);
        }
        return Flow::Normal;
    }

    Flow control(const Node& n, const Value& dot) {
        Value v;
        // A range is not bound here, because its variables take a new value in each round; those
        // of if and with are bound once and are visible in both branches.
        if (!pipeline(n.pipeline, dot, v, n.kind != Node::Kind::Range)) return Flow::Failed;
        if (n.kind == Node::Kind::If) return walk(isTrue(v) ? n.list : n.elseList, dot);
        // The value becomes the dot only in the main branch; the else branch keeps the outer one.
        if (n.kind == Node::Kind::With) return isTrue(v) ? walk(n.list, v) : walk(n.elseList, dot);

        std::int64_t count = 0;
        if (const auto* i = std::get_if<std::int64_t>(&v)) count = *i;
        else if (!std::holds_alternative<std::monostate>(v))
            return fail("range can't iterate over " + valueText(v));
        // Nothing, zero and negative counts all run the else list.
        if (count <= 0) return walk(n.elseList, dot);
        const auto& names = n.pipeline.variables;
        for (std::int64_t k = 0; k < count; ++k) {
            // A round costs a step of its own, as a loop with an empty body would otherwise never
            // use up the budget.
            if (!step()) return Flow::Failed;
            const std::size_t mark = vars_.size();
            const Value element = k;
            // For a count, index and element are the same number: {{range $i, $e := 3}} gives both
            // 0, 1, 2.
            for (const auto& name : names) vars_.emplace_back(name, element);
            const Flow flow = walk(n.list, element);
            if (flow == Flow::Failed) return flow;
            // Done before Break is looked at, so the variables of the last round go too. Continue
            // needs no case: the loop simply goes on.
            vars_.resize(mark);
            if (flow == Flow::Break) break;
        }
        return Flow::Normal;
    }

    // Runs the commands from left to right, each getting the result of the one before. `bind` is
    // false where the caller binds the variables itself or none are wanted.
    bool pipeline(const Pipeline& p, const Value& dot, Value& result, bool bind) {
        for (std::size_t k = 0; k < p.commands.size(); ++k)
            if (!command(p.commands[k], dot, k == 0 ? nullptr : &result, result)) return false;
        if (!bind) return true;
        for (const auto& name : p.variables) {
            if (!p.assigns) {
                vars_.emplace_back(name, result);
                continue;
            }
            // Searched from the newest entry, so the innermost variable of that name is changed.
            for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
                if (it->first == name) {
                    it->second = result;
                    break;
                }
        }
        return true;
    }

    // Needs at least one operand.
    bool command(const Command& c, const Value& dot, const Value* piped, Value& result) {
        const Operand& head = c.operands.front();
        if (head.kind != Operand::Kind::Function) return operand(head, dot, result);
        std::vector<Value> args;
        for (std::size_t k = 1; k < c.operands.size(); ++k) {
            args.emplace_back();
            if (!operand(c.operands[k], dot, args.back())) return false;
        }
        // The piped value comes last: {{1 | eq 2}} calls eq with 2, 1. It must be copied, since
        // `piped` points at the same Value that receives the result.
        if (piped) args.push_back(*piped);
        std::string error;
        if (!callFunction(head.name, args, result, error)) return failed("error calling " + head.name + ": " + error);
        return true;
    }

    bool operand(const Operand& o, const Value& dot, Value& result) {
        switch (o.kind) {
            case Operand::Kind::Dot: result = dot; return true;
            case Operand::Kind::Field: result = dot; break;
            case Operand::Kind::Literal: result = o.literal; return true;
            case Operand::Kind::Function: {
                std::string error;
                // A function used as an operand is called without arguments, which only print
                // accepts.
                if (!callFunction(o.name, {}, result, error))
                    return failed("error calling " + o.name + ": " + error);
                return true;
            }
            case Operand::Kind::Variable:
                for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
                    if (it->first == o.name) {
                        result = it->second;
                        break;
                    }
                break;
            case Operand::Kind::Nested:
                if (!pipeline(*o.nested, dot, result, false)) return false;
                break;
        }
        // Fields of nothing are nothing, as for data without that entry; the values of this
        // language have no fields otherwise.
        for (const auto& field : o.fields)
            if (!std::holds_alternative<std::monostate>(result))
                return failed("can't evaluate field " + field + " in a value that has no fields");
        return true;
    }

    bool emitText(std::string_view text) {
        // Tested before appending, so the output never passes the limit. Text already in `out`
        // when the execution began counts as well.
        if (out_.size() + text.size() > limits_.outputBytes)
            return failed("output exceeded " + std::to_string(limits_.outputBytes) + " bytes");
        out_ += text;
        // The context has to see each piece in output order, since escape() relies on it for the
        // next value.
        context_.feed(text);
        return true;
    }

    bool emitValue(const Value& v) {
        std::string text, error;
        if (!context_.escape(v, text, error)) return failed(error);
        return emitText(text);
    }

    const TemplateSet& set_;
    std::string& out_;
    // Only a reference: the limits must outlive the executor, as they do within the single
    // expression in executeTemplate().
    const ExecutionLimits& limits_;
    HtmlContext context_;
    // A stack with the newest variable last; scopes end by shortening it, and lookups run
    // backwards so that inner names hide outer ones.
    std::vector<std::pair<std::string, Value>> vars_;
    int depth_ = 0;
    std::uint64_t steps_ = 0;
    std::string current_;
    int line_ = 0;
    std::string error_;
};

}  // namespace

// A new Executor for each call, so steps, depth and HTML context start afresh.
bool executeTemplate(const TemplateSet& set, std::string_view name, std::string& out, std::string& error,
                     const Value& data, const ExecutionLimits& limits) {
    return Executor(set, out, limits).run(name, data, error);
}

}  // namespace web
