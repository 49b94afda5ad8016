/*
 * Builds the map of groups from the JSON listing in two stages. The parsed tree is first read into
 * plain listing records, where any value of a wrong kind stops the whole reading, and only then
 * are the records merged into groups and subjects. Merging follows the order of the file, because
 * a repeated name is treated differently from its first appearance.
 */
#include "schedule/formats/files.hpp"
#include "schedule/formats/json_fields.hpp"
#include "schedule/formats/readers.hpp"

namespace schedule {
namespace {

bool readLessons(const json::Node& node, LessonsJSON& lessons) {
    return json::readObject(node, {"theory", "practice", "week"},
                            [&](std::size_t field, const json::Node& value) {
                                // The targets stand in the same order as the names above, since
                                // the field position indexes them; "week", at position 2, fills
                                // Lessons.Week.
                                std::uint64_t* const targets[] = {&lessons.Theory, &lessons.Practice,
                                                                  &lessons.Week};
                                return json::readUint(value, *targets[field]);
                            });
}

bool readSubject(const json::Node& node, SubjectJSON& subject) {
    return json::readObject(node, {"name", "teacher", "is_computer", "lessons"},
                            [&](std::size_t field, const json::Node& value) {
                                switch (field) {
                                    case 0: return json::readString(value, subject.Name);
                                    case 1: return json::readString(value, subject.Teacher);
                                    case 2: return json::readBool(value, subject.IsComputer);
                                    // Only position 3, "lessons", gets here, because readObject
                                    // skips keys that match no field. A name added to the list
                                    // needs its own case.
                                    default: return readLessons(value, subject.Lessons);
                                }
                            });
}

bool readGroup(const json::Node& node, GroupJSON& group) {
    return json::readObject(node, {"name", "quantity", "subjects"},
                            [&](std::size_t field, const json::Node& value) {
                                switch (field) {
                                    case 0: return json::readString(value, group.Name);
                                    case 1: return json::readUint(value, group.Quantity);
                                    default: return json::readArray(value, group.Subjects, readSubject);
                                }
                            });
}

Subject fromListing(const SubjectJSON& listing) {
    Subject subject;
    subject.Name = listing.Name;
    subject.Teacher = listing.Teacher;
    subject.IsComputer = listing.IsComputer;
    subject.SaveWeek = listing.Lessons.Week;
    subject.Lessons.Theory = listing.Lessons.Theory;
    // The file gives one count that both entries of the pair start from: practice 4 becomes {4,
    // 4}, and week 2 becomes {2, 2} with SaveWeek 2.
    subject.Lessons.Practice = {listing.Lessons.Practice, listing.Lessons.Practice};
    subject.Lessons.Week = {listing.Lessons.Week, listing.Lessons.Week};
    return subject;
}

}  // namespace

std::optional<GroupMap> groupsFromJSON(std::string_view text) noexcept {
    try {
        const auto document = json::parse(text);
        if (!document) return std::nullopt;
        std::vector<GroupJSON> list;
        // A document that is just null passes here as an empty list and gives an empty map, unlike
        // invalid text, which gives none.
        if (!json::readArray(*document, list, readGroup)) return std::nullopt;
        GroupMap groups;
        for (const GroupJSON& listed : list) {
            // The new group starts without subjects, so nothing listed under an earlier group of
            // the same name is carried over.
            Group& group = groups.insert_or_assign(listed.Name, Group{listed.Name, listed.Quantity, {}})
                               .first->second;
            for (const SubjectJSON& listing : listed.Subjects) {
                // With teachers T1, T2 and T3 listed in turn for one subject name, Teacher stays
                // T1 and Teacher2 ends as T3; the lesson counts and computer flag of the repeats
                // are ignored.
                const auto [at, added] = group.Subjects.try_emplace(listing.Name);
                // Listing a subject again is how the file names its second teacher.
                if (added) at->second = fromListing(listing);
                else at->second.Teacher2 = listing.Teacher;
            }
        }
        return groups;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<GroupMap> ReadGroups(const std::string& path) noexcept {
    // An unreadable file arrives as empty text, which is no JSON value, so it ends as no map.
    return groupsFromJSON(readFile(path));
}

}  // namespace schedule
