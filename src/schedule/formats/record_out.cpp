/*
 * Writes records to an Out as a run of begin, key, value and end calls: a key comes just before
 * its value, and an object or array is closed before its parent goes on. writeTeacher calls
 * writeCabinet for its list, and writeSubject calls writeSubgroup for the two pairs in its lesson
 * counts. A key renamed here must be renamed in its reader too: readers ignore unknown keys, so
 * the value would be lost without an error.
 */
#include "schedule/formats/record_out.hpp"

namespace schedule::json {
namespace {

void writeSubgroup(Out& out, const Subgroup& pair) {
    beginObject(out);
    key(out, "A");
    number(out, pair.A);
    key(out, "B");
    number(out, pair.B);
    endObject(out);
}

}  // namespace

void writeSubject(Out& out, const Subject& subject) {
    beginObject(out);
    key(out, "Name");
    text(out, subject.Name);
    key(out, "IsComputer");
    boolean(out, subject.IsComputer);
    key(out, "Teacher");
    text(out, subject.Teacher);
    key(out, "Teacher2");
    text(out, subject.Teacher2);
    key(out, "SaveWeek");
    number(out, subject.SaveWeek);
    key(out, "Lessons");
    beginObject(out);
    key(out, "Theory");
    number(out, subject.Lessons.Theory);
    key(out, "Practice");
    writeSubgroup(out, subject.Lessons.Practice);
    key(out, "Week");
    writeSubgroup(out, subject.Lessons.Week);
    // Closes "Lessons"; the call after it closes the subject.
    endObject(out);
    endObject(out);
}

void writeCabinet(Out& out, const Cabinet& cabinet) {
    beginObject(out);
    key(out, "name");
    text(out, cabinet.Name);
    key(out, "is_computer");
    boolean(out, cabinet.IsComputer);
    endObject(out);
}

void writeTeacher(Out& out, const Teacher& teacher) {
    beginObject(out);
    key(out, "name");
    text(out, teacher.Name);
    key(out, "cabinets");
    if (teacher.Cabinets.empty()) {
        null(out);
    } else {
        beginArray(out);
        for (const Cabinet& cabinet : teacher.Cabinets) writeCabinet(out, cabinet);
        endArray(out);
    }
    endObject(out);
}

}  // namespace schedule::json
