#pragma once
// How the generator's files and feeds name a teacher: "Name Su.Pa." — the name in full, then the
// initials of surname and patronymic, each followed by a full stop.

#include <string>
#include <string_view>

#include "records/models.hpp"

namespace api {

// The first two bytes of a name part, without cutting a UTF-8 character: two ASCII letters, one
// Cyrillic letter. A character longer than two bytes is taken whole when it comes first, so a
// non-empty part never gives an empty initial; a shorter part gives what it has.
std::string_view initialOf(std::string_view part);

// The zero record (a teacher reference that found no row) gives " ..".
std::string displayName(const records::Teacher& teacher);

}  // namespace api
