/*
 * Parses a JSON array of ids in one pass from left to right, without a general JSON parser.
 * parseIdList drives a Reader, which holds the position in the text, and gives each element to
 * plainNumber. The first problem ends the parse with a message and no ids, so a caller never sees
 * part of a list.
 */
#include "api/id_list.hpp"

#include <charconv>

namespace api {
namespace {

// These four are the blanks JSON allows; std::isspace would also take vertical tab and form feed
// and depends on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over text it does not own, so the text must outlive it. The position never passes the
// end, because each step forward checks the bound first.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    }
    bool atEnd() const { return at_ == text_.size(); }
    // Moves on only when the character matches, so after a false the caller can try another one at
    // the same place.
    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A number and whatever is glued to it (a sign, fraction, exponent, letters), so that the
    // failure can show the element as it was written.
    std::string_view element() {
        // The result is empty when a comma, a closing bracket, a blank or the end comes next;
        // parseIdList relies on that to notice a missing element.
        const std::size_t start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_]) && text_[at_] != ',' && text_[at_] != ']') ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// What a failure may quote of the client's text: short, and cut only between whole characters.
std::string quoted(std::string_view element) {
    constexpr std::size_t Longest = 24;
    if (element.size() <= Longest) return "«" + std::string(element) + "»";
    // Byte 24 exists because the text is longer than that. If it continues a UTF-8 character, the
    // cut moves back to where that character starts: with one ASCII letter followed by two-byte
    // letters, byte 24 is a second half and the cut becomes 23.
    std::size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(element[cut]) & 0xC0) == 0x80) --cut;
    return "«" + std::string(element.substr(0, cut)) + "…»";
}

// "0" passes but "03" does not.
std::optional<std::uint64_t> plainNumber(std::string_view element) {
    if (element.empty() || !isDigit(element[0]) || (element[0] == '0' && element.size() > 1)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), value);
    // Two cases end here: a value over 64 bits, such as 18446744073709551616, and a number with
    // something glued to it, as in "3.5", where the conversion stops at the point before the end.
    if (error != std::errc() || end != element.data() + element.size()) return std::nullopt;
    return value;
}

ParsedIdList failed(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

ParsedIdList parseIdList(std::string_view text) {
    const std::string notAnArray = "тело запроса должно быть JSON-массивом номеров аудиторий, например [3, 11]";
    Reader reader(text);
    reader.skipBlanks();
    if (!reader.take('[')) return failed(notAnArray);
    std::vector<std::uint64_t> ids;
    reader.skipBlanks();
    // "[]" skips the loop and succeeds with an empty list, which differs from the absent list of a
    // failure.
    if (!reader.take(']')) {
        for (;;) {
            reader.skipBlanks();
            const std::string_view element = reader.element();
            // Catches "[,3]", "[3,]" and "[3,".
            if (element.empty()) return failed(notAnArray);
            const auto id = plainNumber(element);
            // The position shown counts from 1: for "[3, x]" one id is stored already, so the
            // message names element 2.
            if (!id)
                return failed("элемент " + std::to_string(ids.size() + 1) + " массива, " + quoted(element) +
                              ", не целое неотрицательное число");
            ids.push_back(*id);
            reader.skipBlanks();
            if (reader.take(']')) break;
            // Elements parted by a blank alone, as in "[3 11]", end here.
            if (!reader.take(',')) return failed(notAnArray);
        }
    }
    reader.skipBlanks();
    if (!reader.atEnd()) return failed(notAnArray);
    return {std::move(ids), {}};
}

}  // namespace api
