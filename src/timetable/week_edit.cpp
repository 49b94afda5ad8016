/*
 * Applies one hand edit to a stored week inside a single transaction. applyEdit opens it and edit
 * does the work: lock the week, compare versions, build the lesson as it would stand, check it,
 * write it, then raise the version and add a history row. A removal skips the lesson checks.
 * Refusals travel beside the transaction's own result, in a variable applyEdit owns, because the
 * transaction knows only success or failure.
 */
#include "timetable/week_edit.hpp"

#include <algorithm>

#include "records/storage.hpp"
#include "schedule/models.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/college_setup.hpp"
#include "timetable/lesson_checks.hpp"
#include "timetable/reference_tables.hpp"
#include "timetable/saved_week_check.hpp"
#include "timetable/week_rule_check.hpp"

namespace timetable {
namespace {

// The pointer leads into the given vector and is valid only while that vector lives unchanged;
// null means no record has the id.
template <class R>
const R* withId(const std::vector<R>& records, std::uint64_t id) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const R& r) { return r.ID == id; });
    return found != records.end() ? &*found : nullptr;
}

std::string describe(const records::Weeklesson& l, const WeekNames& names) {
    return nameOf(names.groups, l.IDGroup) + (l.Subgroup.empty() ? "" : " (" + l.Subgroup + ")") + ", " +
           nameOf(names.subjects, l.IDSubject) + ", " + nameOf(names.teachers, l.IDTeacher) + ", ауд. " +
           nameOf(names.rooms, l.IDClassroom) + ", " + whenText(l.Day, l.Slot);
}

// Builds the refusal text from the parts the group really has: a division into "1" and "2" gives
// "A", "B", "1", "2" or the empty text for the whole group.
std::string partsText(const schedule::rules::GroupDivisions* divisions) {
    // With no division of its own, the group's parts are worded as they always were.
    if (!divisions) return "подгруппа — \"A\", \"B\" или \"\" (вся группа)";
    std::string text = "подгруппа — \"A\", \"B\"";
    for (const auto& parts : divisions->divisions)
        for (const std::string& part : parts) text += ", \"" + part + "\"";
    return text + " или \"\" (вся группа)";
}

// Everything an edit does inside its transaction; a refusal is kept in `refusal` (the failure it
// answers rolls the transaction back).
outcome::Done edit(db::Session& session, const LessonEdit& e, Edited& result, std::optional<WeekRefusal>& refusal) {
    // The text "refused" never reaches the caller: failing only makes the transaction roll back,
    // and applyEdit answers with the stored refusal instead.
    const auto refuse = [&](WeekRefusal refused) {
        refusal = std::move(refused);
        return outcome::fail("refused");
    };
    const auto bad = [&](std::string text) { return refuse(WeekRefusal::badValue(std::move(text))); };
    const auto clashes = [&](std::string text) { return refuse(WeekRefusal::clash(std::move(text))); };
    // The row is locked before its version is compared, so a second edit of the same week waits
    // here and then sees the raised version. Without the lock, two edits that both saw version 7
    // could both pass.
    const auto weeks = records::findMatching<records::Savedweek>(session, {{"id", e.week}}, records::Lock::ForUpdate);
    if (!weeks) return outcome::fail(weeks.reason());
    if (weeks->empty()) return refuse(WeekRefusal::noWeek(e.week));
    const records::Savedweek& week = weeks->front();
    if (week.Version != e.version) return refuse(WeekRefusal::staleVersion(week.Version, e.version));

    const auto tables = readReferenceTables(session);
    if (!tables) return outcome::fail(tables.reason());
    const WeekNames names = weekNames(*tables);
    // The college's rules as they stand now: its day rules, its own rules and the groups' divisions.
    const auto setup = readCollegeSetup(session);
    if (!setup) return outcome::fail(setup.reason());
    const schedule::rules::RuleSet& rules = setup->rules;
    const std::vector<schedule::rules::GroupDivisions> divisions = groupDivisions(*setup, names);

    // For Add this is the whole new lesson; for the other kinds it is overwritten by the stored
    // row below.
    records::Weeklesson lesson = e.added;
    records::Weeklesson before;
    if (e.kind != EditKind::Add) {
        // The search asks for the week as well as the lesson, so a lesson of another week, or one
        // already detached, counts as not found.
        const auto found = records::findMatching<records::Weeklesson>(session, {{"id", e.lesson}, {"id_week", e.week}});
        if (!found) return outcome::fail(found.reason());
        if (found->empty()) return refuse(WeekRefusal::noLesson(e.week, e.lesson));
        // `before` keeps the stored state for the history text, the no-change test and a removal's
        // answer, while `lesson` takes the new values. Fields the edit leaves empty keep what was
        // stored.
        before = lesson = found->front();
        lesson.Day = e.day.value_or(lesson.Day);
        lesson.Slot = e.slot.value_or(lesson.Slot);
        lesson.IDClassroom = e.classroom.value_or(lesson.IDClassroom);
        lesson.IDTeacher = e.teacher.value_or(lesson.IDTeacher);
    }
    lesson.IDWeek = e.week;

    std::string what;
    if (e.kind == EditKind::Remove) {
        // The row is kept but detached: with id_week 0, the searches by this week's id no longer
        // find it.
        const auto detached = session.execute("UPDATE weeklesson SET id_week = 0 WHERE id = ?", std::vector<db::Value>{e.lesson});
        if (!detached) return outcome::fail(detached.reason());
        what = "убрано занятие №" + std::to_string(e.lesson) + ": " + describe(before, names);
    } else {
        if (lesson.Day < schedule::rules::FirstDay || lesson.Day > schedule::rules::LastDay)
            return bad("день — от 1 (понедельник) до 6 (суббота)");
        // Slots count from 0 and are unsigned, so only the upper end needs a test.
        if (lesson.Slot >= schedule::SlotsPerDay) return bad("пара — от 0 до 10");
        const schedule::rules::GroupDivisions* parts = divisionsOf(divisions, names, lesson.IDGroup);
        // `parts` is null for a group without divisions of its own; partsText has a wording for
        // that case.
        if (!schedule::rules::hasPart(parts, lesson.Subgroup)) return bad(partsText(parts));
        const records::Group* group = withId(tables->groups, lesson.IDGroup);
        if (!group) return bad("нет группы с ID " + std::to_string(lesson.IDGroup));
        const records::Subject* subject = withId(tables->subjects, lesson.IDSubject);
        if (!subject) return bad("нет дисциплины с ID " + std::to_string(lesson.IDSubject));
        if (!withId(tables->teachers, lesson.IDTeacher))
            return bad("нет преподавателя с ID " + std::to_string(lesson.IDTeacher));
        const records::Classroom* room = withId(tables->rooms, lesson.IDClassroom);
        if (!room) return bad("нет аудитории с ID " + std::to_string(lesson.IDClassroom));

        // Only the lessons of the one slot are read (the index per slot).
        const auto sameSlot = records::findMatching<records::Weeklesson>(
            session, {{"id_week", e.week}, {"day", lesson.Day}, {"slot", lesson.Slot}});
        if (!sameSlot) return outcome::fail(sameSlot.reason());
        // On a change, the slot's rows may include the lesson's own stored row; the check tells it
        // from the others by ID, so it must keep its ID until here.
        if (const auto clash = clashIn(lesson, *sameSlot, names, divisions)) return clashes(*clash);

        // A week of the whole college (semester 0) holds each group in its current semester.
        const std::uint64_t semesterId =
            week.IDSemester != 0 ? week.IDSemester : currentSemester(*group, *setup).value_or(0);
        const auto load = records::findMatching<records::Subjectofgroup>(
            session, {{"id_group", lesson.IDGroup}, {"id_subject", lesson.IDSubject}, {"id_semester", semesterId}});
        if (!load) return outcome::fail(load.reason());
        const auto semester = records::findMatching<records::Semester>(session, {{"id", semesterId}});
        if (!semester) return outcome::fail(semester.reason());
        // The row of the lesson's part when the group's subject is taught by parts, else its first.
        const auto ofPart = std::find_if(load->begin(), load->end(), [&](const records::Subjectofgroup& row) {
            return row.Part.value_or("") == lesson.Subgroup;
        });
        // With rows for parts "A" and "B", a lesson of "B" takes the second; a whole-group lesson,
        // matching neither, takes the first. No rows at all gives null.
        const records::Subjectofgroup* row = ofPart != load->end() ? &*ofPart : load->empty() ? nullptr : &load->front();
        // The computer requirement is dropped for half of a double-staffed lesson, which is why
        // the slot's other lessons are passed along.
        const bool computer = needsComputers(row,
                                             semester->empty() ? records::Semester{} : semester->front(), *subject) &&
                              !halfOfDoubleStaffed(lesson, *sameSlot, rules);
        if (const auto unfit = roomUnfit(lesson, *room, *group, computer, names, parts)) return clashes(*unfit);

        // The college's hard rules, over the whole week: an edit may not break one that the week
        // kept (a breach it had already, after the rules changed, refuses nothing).
        const std::vector<schedule::rules::CollegeRule> collegeRules = timetable::collegeRules(*setup, names);
        // The whole week is read only when some college rule is hard; otherwise there is nothing
        // to compare.
        if (std::any_of(collegeRules.begin(), collegeRules.end(), [](const auto& rule) { return rule.hard(); })) {
            // Inside this block `before` is the week's full lesson list and hides the single
            // lesson of the same name, which is visible again after the block.
            const auto before = records::findMatching<records::Weeklesson>(session, {{"id_week", e.week}});
            if (!before) return outcome::fail(before.reason());
            std::vector<records::Weeklesson> after = *before;
            if (e.kind == EditKind::Add) after.push_back(lesson);
            // A change swaps the moved lesson in for its stored row, so the two lists differ in
            // that row alone. For an added lesson the loop alters nothing, as it was appended
            // above.
            for (records::Weeklesson& row : after)
                if (e.kind == EditKind::Change && row.ID == lesson.ID) row = lesson;
            if (const auto broken = newHardBreach(collegeRules, divisions, *before, after, names, longLoadOf(*load)))
                return clashes(*broken);
        }

        // A change to what the lesson already is (checked all the same, as any change is) writes
        // nothing: no new version, no history entry.
        if (e.kind == EditKind::Change && lesson.Day == before.Day && lesson.Slot == before.Slot &&
            lesson.IDClassroom == before.IDClassroom && lesson.IDTeacher == before.IDTeacher) {
            result.version = week.Version;
            result.lesson = before;
            return {};
        }

        if (e.kind == EditKind::Add) {
            lesson.ID = 0;  // the database picks the new lesson's id
            const auto added = records::insert(session, lesson);
            if (!added) return outcome::fail(added.reason());
            // The new id must be taken before the history text is made, since that text names the
            // lesson by number.
            lesson.ID = added->insertId;
            what = "добавлено занятие №" + std::to_string(lesson.ID) + ": " + describe(lesson, names);
        } else {
            const auto changed = session.execute(
                "UPDATE weeklesson SET day = ?, slot = ?, id_teacher = ?, id_classroom = ? WHERE id = ?",
                std::vector<db::Value>{lesson.Day, lesson.Slot, lesson.IDTeacher, lesson.IDClassroom, lesson.ID});
            if (!changed) return outcome::fail(changed.reason());
            what = "изменено занятие №" + std::to_string(lesson.ID) + ": " + describe(before, names) + " → " +
                   describe(lesson, names);
        }
    }

    // Reached by all three kinds of edit once their own write has succeeded; a failure from here
    // on still undoes that write.
    const auto raised = session.execute("UPDATE savedweek SET version = version + 1 WHERE id = ?", std::vector<db::Value>{e.week});
    if (!raised) return outcome::fail(raised.reason());
    // The lock still holds, so this matches the stored value without reading it again: 7 becomes
    // 8, and the history row below carries 8 too.
    result.version = week.Version + 1;
    const auto logged = session.execute(
        "INSERT INTO weekedit (id_week, version, who, at, what) VALUES (?, ?, ?, DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s'), ?)",
        std::vector<db::Value>{e.week, result.version, e.who, what});
    if (!logged) return outcome::fail(logged.reason());
    result.lesson = e.kind == EditKind::Remove ? before : lesson;
    return {};
}

}  // namespace

outcome::Result<Refusable<Edited>> applyEdit(db::Pool& pool, const LessonEdit& e) {
    Edited result;
    std::optional<WeekRefusal> refusal;
    const outcome::Done done = pool.transaction([&](db::Session& session) {
        // Both outputs live outside the transaction, so they are cleared first: a body run a
        // second time would otherwise start with an earlier attempt's refusal or result.
        result = Edited{};
        refusal.reset();
        return edit(session, e, result, refusal);
    });
    if (done) return Refusable<Edited>(std::move(result));
    // A refusal is tested before the failure is passed on, because a refused edit also ends as a
    // failed transaction. What remains is the database's own failure, with its error number.
    if (refusal) return Refusable<Edited>(std::move(*refusal));
    return outcome::fail(done.reason(), done.errorNumber());
}

}  // namespace timetable
