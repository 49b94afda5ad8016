/*
 * Rebuilds a Generator from its dump by walking a JSON tree from the top object down, with one
 * small reader for each kind of record. In each readObject call the lambda gets the position of
 * the key in the list beside it, so the list's order and the case numbers must change together,
 * and the last key falls to the default branch. A false from a reader means a value was refused,
 * and unpackJSON then gives no generator.
 */
#include "schedule/formats/json_fields.hpp"
#include "schedule/formats/json_form.hpp"
#include "schedule/formats/teacher_json.hpp"

namespace schedule {
namespace {

using json::Node;

bool readSubgroup(const Node& node, Subgroup& pair) {
    return json::readObject(node, {"A", "B"}, [&](std::size_t field, const Node& value) {
        return json::readUint(value, field == 0 ? pair.A : pair.B);
    });
}

bool readLessons(const Node& node, Lessons& lessons) {
    return json::readObject(node, {"Theory", "Practice", "Week"}, [&](std::size_t field, const Node& value) {
        switch (field) {
            case 0: return json::readUint(value, lessons.Theory);
            case 1: return readSubgroup(value, lessons.Practice);
            default: return readSubgroup(value, lessons.Week);
        }
    });
}

bool readSubject(const Node& node, Subject& subject) {
    return json::readObject(node, {"Name", "IsComputer", "Teacher", "Teacher2", "SaveWeek", "Lessons"},
                            [&](std::size_t field, const Node& value) {
                                switch (field) {
                                    case 0: return json::readString(value, subject.Name);
                                    case 1: return json::readBool(value, subject.IsComputer);
                                    case 2: return json::readString(value, subject.Teacher);
                                    case 3: return json::readString(value, subject.Teacher2);
                                    // Kept apart from the counts in "Lessons" because Generate
                                    // copies it into both halves of Lessons.Week on a Sunday: a
                                    // SaveWeek of 3 makes the pair {3, 3}.
                                    case 4: return json::readUint(value, subject.SaveWeek);
                                    default: return readLessons(value, subject.Lessons);
                                }
                            });
}

bool readGroup(const Node& node, Group& group) {
    return json::readObject(node, {"Name", "Quantity", "Subjects"}, [&](std::size_t field, const Node& value) {
        switch (field) {
            case 0: return json::readString(value, group.Name);
            case 1: return json::readUint(value, group.Quantity);
            default: return json::readMap(value, group.Subjects, readSubject);
        }
    });
}

// Slots are fixed in number; a list of another length did not come from a generator.
bool readSlots(const Node& node, SlotFlags& slots) {
    // Cleared first, so null reads as a list with no slot reserved.
    slots = {};
    if (node.kind == Node::Kind::Null) return true;
    // The length is settled before the loop, which indexes items up to SlotsPerDay without a check
    // of its own.
    if (node.kind != Node::Kind::Array || node.items.size() != SlotsPerDay) return false;
    for (std::size_t i = 0; i < SlotsPerDay; ++i)
        if (!json::readBool(node.items[i], slots[i])) return false;
    return true;
}

bool readReserved(const Node& node, Reserved& reserved) {
    return json::readObject(node, {"Teachers", "Cabinets"}, [&](std::size_t field, const Node& value) {
        return json::readMap(value, field == 0 ? reserved.Teachers : reserved.Cabinets, readSlots);
    });
}

// An absent map stays absent when the dump says null, as it was written.
template <class Map, class Value>
bool readOptionalMap(const Node& node, std::optional<Map>& map, Value&& value) {
    if (node.kind == Node::Kind::Null) {
        map.reset();
        return true;
    }
    // Made before its entries are read, so an empty object gives a map that is present but empty,
    // unlike null.
    map.emplace();
    return json::readMap(node, *map, value);
}

bool readGenerator(const Node& node, Generator& generator) {
    return json::readObject(
        node, {"Day", "Debug", "Groups", "Teachers", "Cabinets", "Reserved"},
        [&](std::size_t field, const Node& value) {
            switch (field) {
                case 0: {
                    // Read at full width and checked before the cast, so a large number cannot be
                    // cut down to a valid day: 6 is stored, 7 is refused. It starts from the
                    // present Day, which stays if readUint accepts a value without storing one.
                    std::uint64_t day = generator.Day;
                    if (!json::readUint(value, day) || day > 6) return false;
                    generator.Day = static_cast<DayType>(day);
                    return true;
                }
                case 1: return json::readBool(value, generator.Debug);
                case 2: return readOptionalMap(value, generator.Groups, readGroup);
                // Teachers and cabinets use the teachers file's readers, so their inner keys are
                // "name", "cabinets" and "is_computer", not the field names used for groups and
                // subjects.
                case 3: return readOptionalMap(value, generator.Teachers, json::readTeacher);
                case 4: return readOptionalMap(value, generator.Cabinets, json::readCabinet);
                default: return readReserved(value, generator.Reserved);
            }
        });
}

}  // namespace

std::optional<Generator> unpackJSON(std::string_view text) noexcept {
    try {
        const auto document = json::parse(text);
        if (!document) return std::nullopt;
        Generator generator;
        // A refused value may leave the generator partly filled; it is local, so the caller gets
        // the whole state or nothing.
        if (!readGenerator(*document, generator)) return std::nullopt;
        return generator;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace schedule
