#include "schedule/formats/json_tree.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include "jsontext/json_text.hpp"

namespace schedule::json {
namespace {

using boost::json::error_code;

// The deepest value any record reads is a Subgroup counter in a dump: generator, group map,
// group, subject map, subject, lessons, subgroup, number. Containers below this depth are
// only ever ignored or refused by their kind, so their contents are not kept.
constexpr std::size_t KeptDepth = 8;

class Builder {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    Node root;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&) { return open(Node::Kind::Object); }
    bool on_object_end(std::size_t, error_code&) { return close(); }
    bool on_array_begin(error_code&) { return open(Node::Kind::Array); }
    bool on_array_end(std::size_t, error_code&) { return close(); }

    bool on_key_part(std::string_view s, std::size_t, error_code&) {
        if (keeping()) key_.append(s);
        return true;
    }
    bool on_key(std::string_view s, std::size_t, error_code&) {
        if (keeping()) {
            key_.append(s);
            stack_.back()->keys.push_back(jsontext::sanitizeUtf8(key_));
            key_.clear();
        }
        return true;
    }

    bool on_string_part(std::string_view s, std::size_t, error_code&) {
        if (keeping()) text_.append(s);
        return true;
    }
    bool on_string(std::string_view s, std::size_t, error_code&) {
        if (Node* node = scalar(Node::Kind::String)) {
            text_.append(s);
            node->text = jsontext::sanitizeUtf8(text_);
        }
        text_.clear();
        return true;
    }

    bool on_number_part(std::string_view s, error_code&) {
        if (keeping()) text_.append(s);
        return true;
    }
    bool on_int64(std::int64_t, std::string_view s, error_code&) { return number(s); }
    bool on_uint64(std::uint64_t, std::string_view s, error_code&) { return number(s); }
    bool on_double(double, std::string_view s, error_code&) { return number(s); }

    bool on_bool(bool b, error_code&) {
        if (Node* node = scalar(Node::Kind::Bool)) node->flag = b;
        return true;
    }
    bool on_null(error_code&) {
        scalar(Node::Kind::Null);
        return true;
    }

    bool on_comment_part(std::string_view, error_code&) { return true; }
    bool on_comment(std::string_view, error_code&) { return true; }

private:
    // Values inside a container that keeps only its kind are dropped.
    bool keeping() const { return dropped_ == 0; }

    // The node for the next value: the root, or a new last child of the open container. A
    // child's address stays valid while it is open, because its parent grows only after it
    // closes.
    Node* place() {
        if (!keeping()) return nullptr;
        if (stack_.empty()) return &root;
        return &stack_.back()->items.emplace_back();
    }

    Node* scalar(Node::Kind kind) {
        Node* node = place();
        if (node) node->kind = kind;
        return node;
    }

    bool number(std::string_view last) {
        if (Node* node = scalar(Node::Kind::Number)) {
            text_.append(last);
            node->text = std::move(text_);
        }
        text_.clear();
        return true;
    }

    bool open(Node::Kind kind) {
        if (Node* node = place()) {
            node->kind = kind;
            if (stack_.size() < KeptDepth) {
                stack_.push_back(node);
                return true;
            }
        }
        ++dropped_;
        return true;
    }

    bool close() {
        if (dropped_ > 0) --dropped_;
        else stack_.pop_back();
        return true;
    }

    std::vector<Node*> stack_;
    std::size_t dropped_ = 0;
    std::string key_;
    std::string text_;
};

}  // namespace

std::optional<Node> parse(std::string_view text) noexcept {
    try {
        boost::json::parse_options options;
        // Values under unknown keys may nest deeply; the parser keeps its own stack, and the
        // tree stops at KeptDepth, so a deep document costs no recursion.
        options.max_depth = 10000;
        options.allow_invalid_utf8 = true;  // replaced by U+FFFD, not refused
        boost::json::basic_parser<Builder> parser(options);
        error_code ec;
        const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
        if (ec || !parser.done()) return std::nullopt;
        // The parser stops after the first value; anything but white space after it is an error.
        if (text.find_first_not_of(" \t\r\n", used) != std::string_view::npos) return std::nullopt;
        return std::move(parser.handler().root);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace schedule::json
