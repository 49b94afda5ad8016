// Generator::Dump, the older tools' name for writing the generator's state to a file.

#include "schedule/formats/json_form.hpp"
#include "schedule/generator.hpp"

namespace schedule {

std::error_code Generator::Dump(const std::string& path) const noexcept {
    return writeJSON(path, *this);
}

}  // namespace schedule
