/*
 * Encodes the teacher and subject lists as compact JSON text. One template does the work for both,
 * and each public function only supplies the writer for a single record, so the rule for empty
 * lists is kept in one place.
 */
#include "schedule/formats/json_form.hpp"
#include "schedule/formats/record_out.hpp"

namespace schedule {
namespace {

// The feeds send null, not [], for a list without entries.
template <class T>
std::string listJSON(const std::vector<T>& list, void (*write)(json::Out&, const T&)) {
    std::string text;
    json::Out out = json::compactOut(text);
    if (list.empty()) {
        json::null(out);
        return text;
    }
    json::beginArray(out);
    for (const T& item : list) write(out, item);
    json::endArray(out);
    return text;
}

}  // namespace

std::string teachersJSON(const std::vector<Teacher>& teachers) noexcept {
    return listJSON(teachers, &json::writeTeacher);
}

std::string subjectsJSON(const std::vector<Subject>& subjects) noexcept {
    return listJSON(subjects, &json::writeSubject);
}

}  // namespace schedule
