/*
 * Dumps the generator's whole state as tab-indented JSON, either returned as text or written to a
 * file. One writer object passes through the helpers, so their nesting decides the indentation.
 * Hashed maps go through a sorted list of entries first, which makes equal states give equal text.
 */
#include <algorithm>

#include "schedule/formats/files.hpp"
#include "schedule/formats/json_form.hpp"
#include "schedule/formats/json_out.hpp"
#include "schedule/formats/record_out.hpp"

namespace schedule {
namespace {

using json::Out;
using json::writeCabinet;
using json::writeSubject;
using json::writeTeacher;

// Hashed maps are written in the same byte order of keys as the ordered ones.
template <class Map>
std::vector<const typename Map::value_type*> sortedEntries(const Map& map) {
    // Pointers spare copying the records, but they refer into the map: it must outlive the result
    // and lose no entry meanwhile.
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return entries;
}

void writeGroup(Out& out, const Group& group) {
    beginObject(out);
    key(out, "Name");
    text(out, group.Name);
    key(out, "Quantity");
    number(out, group.Quantity);
    key(out, "Subjects");
    beginObject(out);
    // This map is walked directly because its own order already is the key order the dump
    // promises.
    for (const auto& [name, subject] : group.Subjects) {
        key(out, name);
        writeSubject(out, subject);
    }
    endObject(out);
    endObject(out);
}

void writeReservations(Out& out, const std::unordered_map<std::string, SlotFlags>& map) {
    beginObject(out);
    for (const auto* entry : sortedEntries(map)) {
        key(out, entry->first);
        beginArray(out);
        // False flags are written too: unpackJSON refuses a list that does not hold exactly
        // SlotsPerDay entries.
        for (const bool taken : entry->second) boolean(out, taken);
        endArray(out);
    }
    endObject(out);
}

}  // namespace

std::string packJSON(const Generator& generator) noexcept {
    std::string text;
    Out out = json::indentedOut(text);
    beginObject(out);
    key(out, "Day");
    number(out, generator.Day);
    key(out, "Debug");
    boolean(out, generator.Debug);

    key(out, "Groups");
    // Absent and empty stay distinct in the dump: no map gives null, while a map without entries
    // gives {}.
    if (!generator.Groups) {
        null(out);
    } else {
        beginObject(out);
        for (const auto& [name, group] : *generator.Groups) {
            key(out, name);
            writeGroup(out, group);
        }
        endObject(out);
    }

    key(out, "Teachers");
    if (!generator.Teachers) {
        null(out);
    } else {
        beginObject(out);
        for (const auto* entry : sortedEntries(*generator.Teachers)) {
            key(out, entry->first);
            writeTeacher(out, entry->second);
        }
        endObject(out);
    }

    key(out, "Cabinets");
    if (!generator.Cabinets) {
        null(out);
    } else {
        beginObject(out);
        for (const auto& [name, cabinet] : *generator.Cabinets) {
            key(out, name);
            writeCabinet(out, cabinet);
        }
        endObject(out);
    }

    // The reservations are held directly, not optionally, so this object and its two maps are
    // never null; without reservations each map is {}.
    key(out, "Reserved");
    beginObject(out);
    key(out, "Teachers");
    writeReservations(out, generator.Reserved.Teachers);
    key(out, "Cabinets");
    writeReservations(out, generator.Reserved.Cabinets);
    endObject(out);

    endObject(out);
    return text;
}

std::error_code writeJSON(const std::string& path, const Generator& generator) noexcept {
    // Nothing in the state can fail to encode, so the empty-text fallback is never needed.
    return writeFile(path, packJSON(generator));
}

}  // namespace schedule
