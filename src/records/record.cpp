#include "records/record.hpp"

namespace records {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string columnNameFor(std::string_view fieldName) {
    // "ID" is the one acronym in field names; as "Id" it splits like any other word.
    std::string words;
    words.reserve(fieldName.size());
    for (std::size_t i = 0; i < fieldName.size(); ++i) {
        if (fieldName.substr(i, 2) == "ID") {
            words += "Id";
            ++i;
        } else {
            words += fieldName[i];
        }
    }

    std::string column;
    column.reserve(words.size() + words.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char c = words[i];
        if (i > 0 && isUpper(c) && isLower(words[i - 1])) column += '_';
        column += isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return column;
}

}  // namespace records
