#include "api/display_name.hpp"

#include "jsontext/json_text.hpp"

namespace api {
namespace {

constexpr std::size_t InitialBytes = 2;

// A byte that starts no valid sequence counts as a character of its own; the reply encoder
// writes it as U+FFFD.
std::size_t characterLength(std::string_view text) {
    const std::size_t length = jsontext::validUtf8Length(text);
    return length == 0 ? 1 : length;
}

}  // namespace

std::string_view initialOf(std::string_view part) {
    if (part.empty()) return part;
    std::size_t taken = characterLength(part);
    while (taken < part.size()) {
        const std::size_t next = characterLength(part.substr(taken));
        if (taken + next > InitialBytes) break;
        taken += next;
    }
    return part.substr(0, taken);
}

std::string displayName(const records::Teacher& teacher) {
    std::string name = teacher.Name;
    name += ' ';
    name += initialOf(teacher.Surname);
    name += '.';
    name += initialOf(teacher.Patronymic);
    name += '.';
    return name;
}

}  // namespace api
