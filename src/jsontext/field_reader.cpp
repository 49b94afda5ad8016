/*
 * Decodes JSON by letting Boost.JSON's event parser call a Handler, which writes values straight
 * through the caller's pointers without building a document tree. The public functions all go
 * through run(), which drives the parser and picks the error text. Inside Handler, a key selects a
 * target in current_, and the value event that follows takes it, checks its kind and stores the
 * value. The depth counter tells members of a record from the contents of ignored values. A value
 * that does not fit sets the error code, which stops the parse at that point.
 */
#include "jsontext/field_reader.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <optional>

#include "jsontext/json_text.hpp"

namespace jsontext {
namespace {

using boost::json::error_code;

// The exact pass runs over the whole list before letter case is ignored. With fields "id" and
// "ID", the key "ID" therefore reaches the second one, although the first would also match when
// folded.
const FieldTarget* matchField(std::span<const FieldTarget> fields, std::string_view key) {
    for (const auto& f : fields)
        if (f.name == key) return &f;
    for (const auto& f : fields)
        if (equalFold(key, f.name)) return &f;
    return nullptr;
}

// Names the type for error messages; a leading "*" marks a nullable target. The last return covers
// the plain string target, so a new alternative in the variant needs a line of its own here.
const char* kindName(const FieldTarget& f) {
    if (std::holds_alternative<std::uint64_t*>(f.target)) return "uint64";
    if (std::holds_alternative<bool*>(f.target)) return "bool";
    if (std::holds_alternative<std::optional<std::uint64_t>*>(f.target)) return "*uint64";
    if (std::holds_alternative<std::optional<bool>*>(f.target)) return "*bool";
    if (std::holds_alternative<std::optional<std::string>*>(f.target)) return "*string";
    return "string";
}

// SAX handler. Depth 0 is outside everything; the records' members sit at depth 1 (a single
// object) or depth 2 (objects inside the top-level array).
class Handler {
public:
    // The parser requires these four limits of its handler. The largest size_t means that sizes
    // are not bounded here; the nesting depth is bounded in run().
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    Handler(bool list, std::span<const FieldTarget> single,
            const std::function<std::span<const FieldTarget>()>* next)
        : list_(list), fields_(single), next_(next) {}

    // Stays empty when the parser itself finds the fault, which is how run() knows whose wording
    // to report.
    std::string error;
    const FieldTarget* failedField = nullptr;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code& ec) {
        // The depth is raised before the checks, so they see the level inside the new object: an
        // element of a list arrives here as 2, a single record as 1.
        ++depth_;
        if (depth_ == 1 && list_) return fail(ec, "json: cannot unmarshal object into a list");
        if (depth_ == recordDepth()) {
            // Each element brings its own targets, so they must be replaced before its first key
            // is looked up.
            if (list_) fields_ = (*next_)();
            return true;
        }
        return valueStart(ec, "object");
    }
    bool on_object_end(std::size_t, error_code&) { return leave(); }

    bool on_array_begin(error_code& ec) {
        ++depth_;
        if (depth_ == 1) {
            if (!list_) return fail(ec, "json: cannot unmarshal array into a record");
            return true;
        }
        // Without this check the contents of an inner array, as in [[1]], would sit at depth 2 and
        // be taken for members of a record.
        if (list_ && depth_ == 2) return fail(ec, "json: cannot unmarshal array into a list element");
        return valueStart(ec, "array");
    }
    bool on_array_end(std::size_t, error_code&) { return leave(); }

    bool on_key_part(std::string_view s, std::size_t, error_code&) {
        // A long key can arrive in pieces. Keys of nested objects are skipped, so that a name
        // inside an ignored value cannot select a field of the record.
        if (depth_ == recordDepth()) key_.append(s);
        return true;
    }
    bool on_key(std::string_view s, std::size_t, error_code&) {
        if (depth_ != recordDepth()) return true;
        key_.append(s);
        // The result points into fields_, not into the temporary string, so it outlives this
        // statement. An unknown key gives null, and its value is then dropped.
        current_ = matchField(fields_, sanitizeUtf8(key_));
        key_.clear();
        return true;
    }

    bool on_string_part(std::string_view s, std::size_t, error_code&) {
        if (atMember()) text_.append(s);
        return true;
    }
    bool on_string(std::string_view s, std::size_t, error_code& ec) {
        if (!atMember()) return scalarOutsideRecord(ec, "string");
        text_.append(s);
        const FieldTarget* f = take();
        // Text of an ignored member has been gathered too, and must be cleared or it would become
        // the start of the next value.
        if (!f) { text_.clear(); return true; }
        if (const auto* str = std::get_if<std::string*>(&f->target)) **str = sanitizeUtf8(text_);
        else if (const auto* nullable = std::get_if<std::optional<std::string>*>(&f->target))
            **nullable = sanitizeUtf8(text_);
        else return mismatch(ec, "string", *f);
        text_.clear();
        return true;
    }

    bool on_number_part(std::string_view s, error_code&) {
        if (atMember()) text_.append(s);
        return true;
    }
    bool on_int64(std::int64_t, std::string_view s, error_code& ec) { return number(ec, s); }
    bool on_uint64(std::uint64_t, std::string_view s, error_code& ec) { return number(ec, s); }
    bool on_double(double, std::string_view s, error_code& ec) { return number(ec, s); }

    bool on_bool(bool b, error_code& ec) {
        if (!atMember()) return scalarOutsideRecord(ec, "bool");
        const FieldTarget* f = take();
        if (!f) return true;
        if (const auto* flag = std::get_if<bool*>(&f->target)) **flag = b;
        else if (const auto* nullable = std::get_if<std::optional<bool>*>(&f->target)) **nullable = b;
        else return mismatch(ec, "bool", *f);
        return true;
    }

    bool on_null(error_code&) {
        // null keeps a plain field; null as the whole document or as a list element gives zero.
        if (depth_ == 0) return true;
        // Asking for targets and leaving them unfilled still lets the caller add an element, so
        // [null] calls next once, as [{}] does.
        if (list_ && depth_ == 1) {
            (*next_)();
            return true;
        }
        // A nullable field is emptied: null is its value.
        if (const FieldTarget* f = take()) {
            // take() has just set this flag to false, so it ends up true only if the last value
            // for the field was null. Plain targets match none of the lines below and keep what
            // they hold.
            if (f->nulled) *f->nulled = true;
            if (const auto* n = std::get_if<std::optional<std::uint64_t>*>(&f->target)) (*n)->reset();
            if (const auto* b = std::get_if<std::optional<bool>*>(&f->target)) (*b)->reset();
            if (const auto* s = std::get_if<std::optional<std::string>*>(&f->target)) (*s)->reset();
        }
        return true;
    }

    bool on_comment_part(std::string_view, error_code&) { return true; }
    bool on_comment(std::string_view, error_code&) { return true; }

private:
    int recordDepth() const { return list_ ? 2 : 1; }
    bool atMember() const { return depth_ == recordDepth(); }
    // Hands out the pending field once and forgets it, so that values nested in a member cannot
    // reach it. Every value clears the nulled flag here, so a later key overrides an earlier null.
    const FieldTarget* take() {
        const FieldTarget* f = current_;
        current_ = nullptr;
        if (f && f->nulled) *f->nulled = false;
        return f;
    }

    // Any error code would stop the parser; this one is not shown to the caller, since run()
    // prefers the message stored here.
    bool fail(error_code& ec, std::string message) {
        error = std::move(message);
        ec = boost::json::error::syntax;
        return false;
    }
    bool mismatch(error_code& ec, const char* what, const FieldTarget& f) {
        // Points into the caller's own span, which must stay alive for as long as the failure is
        // examined.
        failedField = &f;
        return fail(ec, std::string("json: cannot unmarshal ") + what + " into field " +
                            std::string(f.name) + " of type " + kindName(f));
    }
    bool scalarOutsideRecord(error_code& ec, const char* what) {
        if (depth_ > recordDepth()) return true;  // inside an ignored member
        return fail(ec, std::string("json: cannot unmarshal ") + what +
                            (list_ && depth_ == 1 ? " into a list element" : " into a record"));
    }
    // An object or array as a member value: fine when ignored, an error for a field.
    bool valueStart(error_code& ec, const char* what) {
        // The caller has already counted the new level, hence the minus one: in {"a":{}} the inner
        // object is at depth 2, and 2 - 1 is the record's depth. Anything deeper belongs to a
        // value already ignored.
        if (depth_ - 1 != recordDepth()) return true;
        const FieldTarget* f = take();
        if (f) return mismatch(ec, what, *f);
        return true;
    }
    bool leave() {
        --depth_;
        return true;
    }

    // Works from the digits as written, not from the parser's converted value, so that 1.0 and 1e2
    // can be told from plain integers.
    bool number(error_code& ec, std::string_view last) {
        if (!atMember()) {
            text_.clear();
            return scalarOutsideRecord(ec, "number");
        }
        text_.append(last);
        const std::string digits = std::move(text_);
        // A moved-from string has unspecified contents, so it is emptied before the next value is
        // gathered.
        text_.clear();
        const FieldTarget* f = take();
        if (!f) return true;
        const auto* plain = std::get_if<std::uint64_t*>(&f->target);
        const auto* nullable = std::get_if<std::optional<std::uint64_t>*>(&f->target);
        if (!plain && !nullable) return mismatch(ec, "number", *f);
        std::uint64_t value = 0;
        const auto* end = digits.data() + digits.size();
        const auto result = std::from_chars(digits.data(), end, value);
        // "-1" fails on its first character, "1e2" because conversion stops at the "e", and
        // "18446744073709551616" because it is one above the largest 64-bit value.
        if (digits.empty() || digits[0] < '0' || digits[0] > '9' || result.ec != std::errc() ||
            result.ptr != end) {
            failedField = f;
            return fail(ec, "json: cannot unmarshal number " + digits + " into field " +
                                std::string(f->name) + " of type " + kindName(*f));
        }
        if (plain) **plain = value;
        else **nullable = value;
        return true;
    }

    bool list_;
    std::span<const FieldTarget> fields_;
    // Null for a single object; it is dereferenced only when list_ is true.
    const std::function<std::span<const FieldTarget>()>* next_;
    int depth_ = 0;
    // The field waiting for its value; null after an unknown key or once the value has been taken.
    const FieldTarget* current_ = nullptr;
    std::string key_;
    // Gathers the pieces of strings and numbers alike, so it must be empty whenever a new value
    // begins.
    std::string text_;
};

bool run(std::string_view text, bool list, std::span<const FieldTarget> single,
         const std::function<std::span<const FieldTarget>()>* next, std::string& error,
         const FieldTarget** failedField = nullptr) {
    boost::json::parse_options options;
    // Boost.JSON's default is 32 levels; deeper nesting than this limit fails the decoding.
    options.max_depth = 10000;
    // Text that is not UTF-8 is refused as a whole: storing it with U+FFFD in place of the bad
    // bytes would answer success for a name that did not survive.
    options.allow_invalid_utf8 = false;
    // The parser keeps the options and passes the remaining arguments to Handler's constructor.
    boost::json::basic_parser<Handler> parser(options, list, single, next);
    error_code ec;
    // With more=true the parser stops after the first complete value and leaves the rest unread.
    const std::size_t used = parser.write_some(true, text.data(), text.size(), ec);
    // Announces the end of the input. A bare number such as 12 is complete only now, and text cut
    // off in the middle becomes an error instead of a silent success.
    if (!ec && !parser.done()) parser.write_some(false, nullptr, 0, ec);
    // A request body is read up to its first value; a list is a whole file (tokens.json), and a
    // file with more after its array was cut or pasted together, so none of it is trusted.
    if (!ec && list && text.substr(used).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        error = "json: unexpected text after the list";
        return false;
    }
    if (ec) {
        if (failedField) *failedField = parser.handler().failedField;
        // The handler's message comes first, then "EOF" for empty or blank text, then the parser's
        // own description.
        error = !parser.handler().error.empty() ? parser.handler().error
                : text.find_first_not_of(" \t\r\n") == std::string_view::npos
                    ? std::string("EOF")
                    : "json: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool decodeObject(std::string_view text, std::span<const FieldTarget> fields, std::string& error) {
    return run(text, false, fields, nullptr, error);
}

bool decodeObject(std::string_view text, std::span<const FieldTarget> fields, Failure& failure) {
    // run() sets the field only when parsing fails, so one left from an earlier call has to be
    // cleared first.
    failure = Failure{};
    return run(text, false, fields, nullptr, failure.text, &failure.field);
}

bool decodeArray(std::string_view text, const std::function<std::span<const FieldTarget>()>& next,
                 std::string& error) {
    // The empty span is a placeholder: each element's opening brace replaces it with what next
    // returns.
    return run(text, true, {}, &next, error);
}

}  // namespace jsontext
