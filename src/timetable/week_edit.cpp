#include "timetable/week_edit.hpp"

#include <algorithm>

#include "records/storage.hpp"
#include "timetable/lesson_checks.hpp"

namespace timetable {
namespace {

constexpr std::uint64_t LastDay = 6;
constexpr std::uint64_t Slots = 11;
const std::string LessonColumns = "id, id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom";

// A refusal decided inside the transaction; it rolls the transaction back.
struct Refusal {
    int status = 0;
    std::string text;
};

template <class R>
outcome::Result<std::vector<R>> rows(db::Session& session, const std::string& sql, std::vector<db::Value> params = {}) {
    const auto table = session.query(sql, params);
    if (!table) return outcome::fail(table.reason());
    return records::readRows<R>(*table);
}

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

// Everything an edit does inside its transaction; a refusal is kept in `refusal`.
outcome::Done edit(db::Session& session, const LessonEdit& e, EditResult& result, Refusal& refusal) {
    const auto refuse = [&](int status, std::string text) {
        refusal = {status, std::move(text)};
        return outcome::fail(refusal.text);
    };
    const auto weeks = rows<records::Savedweek>(session, "SELECT * FROM savedweek WHERE id = ? FOR UPDATE", {e.week});
    if (!weeks) return outcome::fail(weeks.reason());
    if (weeks->empty()) return refuse(404, "нет недели с ID " + std::to_string(e.week));
    const records::Savedweek& week = weeks->front();
    if (week.Version != e.version)
        return refuse(409, "неделю уже изменили: её версия " + std::to_string(week.Version) + ", а не " +
                               std::to_string(e.version) + "; откройте её заново");

    auto groups = rows<records::Group>(session, "SELECT * FROM `group`");
    auto subjects = rows<records::Subject>(session, "SELECT * FROM subject");
    auto teachers = rows<records::Teacher>(session, "SELECT * FROM teacher");
    auto rooms = rows<records::Classroom>(session, "SELECT * FROM classroom");
    for (const std::string* failure : {&groups.reason(), &subjects.reason(), &teachers.reason(), &rooms.reason()})
        if (!failure->empty()) return outcome::fail(*failure);
    const WeekNames names = weekNames(*groups, *subjects, *teachers, *rooms);

    records::Weeklesson lesson = e.added;
    records::Weeklesson before;
    if (e.kind != EditKind::Add) {
        const auto found = rows<records::Weeklesson>(
            session, "SELECT " + LessonColumns + " FROM weeklesson WHERE id = ? AND id_week = ?", {e.lesson, e.week});
        if (!found) return outcome::fail(found.reason());
        if (found->empty()) return refuse(404, "в неделе " + std::to_string(e.week) + " нет занятия с ID " + std::to_string(e.lesson));
        before = lesson = found->front();
        lesson.Day = e.day.value_or(lesson.Day);
        lesson.Slot = e.slot.value_or(lesson.Slot);
        lesson.IDClassroom = e.classroom.value_or(lesson.IDClassroom);
        lesson.IDTeacher = e.teacher.value_or(lesson.IDTeacher);
    }
    lesson.IDWeek = e.week;

    std::string what;
    if (e.kind == EditKind::Remove) {
        const auto detached = session.execute("UPDATE weeklesson SET id_week = 0 WHERE id = ?", std::vector<db::Value>{e.lesson});
        if (!detached) return outcome::fail(detached.reason());
        what = "убрано занятие №" + std::to_string(e.lesson) + ": " + describe(before, names);
    } else {
        if (lesson.Day < 1 || lesson.Day > LastDay) return refuse(400, "день — от 1 (понедельник) до 6 (суббота)");
        if (lesson.Slot >= Slots) return refuse(400, "пара — от 0 до 10");
        if (lesson.Subgroup != "" && lesson.Subgroup != "A" && lesson.Subgroup != "B")
            return refuse(400, "подгруппа — \"A\", \"B\" или \"\" (вся группа)");
        const records::Group* group = withId(*groups, lesson.IDGroup);
        if (!group) return refuse(400, "нет группы с ID " + std::to_string(lesson.IDGroup));
        const records::Subject* subject = withId(*subjects, lesson.IDSubject);
        if (!subject) return refuse(400, "нет дисциплины с ID " + std::to_string(lesson.IDSubject));
        if (!withId(*teachers, lesson.IDTeacher)) return refuse(400, "нет преподавателя с ID " + std::to_string(lesson.IDTeacher));
        const records::Classroom* room = withId(*rooms, lesson.IDClassroom);
        if (!room) return refuse(400, "нет аудитории с ID " + std::to_string(lesson.IDClassroom));

        // Only the lessons of the one slot are read (the index per slot).
        const auto sameSlot = rows<records::Weeklesson>(
            session, "SELECT " + LessonColumns + " FROM weeklesson WHERE id_week = ? AND day = ? AND slot = ?",
            {e.week, lesson.Day, lesson.Slot});
        if (!sameSlot) return outcome::fail(sameSlot.reason());
        if (const auto clash = clashIn(lesson, *sameSlot, names)) return refuse(409, *clash);

        const auto load = rows<records::Subjectofgroup>(
            session, "SELECT * FROM subjectofgroup WHERE id_group = ? AND id_subject = ? AND id_semester = ?",
            {lesson.IDGroup, lesson.IDSubject, week.IDSemester});
        if (!load) return outcome::fail(load.reason());
        const auto semester = rows<records::Semester>(session, "SELECT * FROM semester WHERE id = ?", {week.IDSemester});
        if (!semester) return outcome::fail(semester.reason());
        const bool computer = needsComputers(load->empty() ? nullptr : &load->front(),
                                             semester->empty() ? records::Semester{} : semester->front(), *subject) &&
                              !halfOfDoubleStaffed(lesson, *sameSlot);
        if (const auto unfit = roomUnfit(lesson, *room, *group, computer, names)) return refuse(409, *unfit);

        // A change to what the lesson already is (checked all the same, as any change is) writes
        // nothing: no new version, no history entry.
        if (e.kind == EditKind::Change && lesson.Day == before.Day && lesson.Slot == before.Slot &&
            lesson.IDClassroom == before.IDClassroom && lesson.IDTeacher == before.IDTeacher) {
            result.version = week.Version;
            result.lesson = before;
            return {};
        }

        if (e.kind == EditKind::Add) {
            const auto added = session.execute(
                "INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                std::vector<db::Value>{e.week, lesson.Day, lesson.Slot, lesson.IDGroup, lesson.Subgroup,
                                       lesson.IDSubject, lesson.IDTeacher, lesson.IDClassroom});
            if (!added) return outcome::fail(added.reason());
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

    const auto raised = session.execute("UPDATE savedweek SET version = version + 1 WHERE id = ?", std::vector<db::Value>{e.week});
    if (!raised) return outcome::fail(raised.reason());
    result.version = week.Version + 1;
    const auto logged = session.execute(
        "INSERT INTO weekedit (id_week, version, who, at, what) VALUES (?, ?, ?, DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s'), ?)",
        std::vector<db::Value>{e.week, result.version, e.who, what});
    if (!logged) return outcome::fail(logged.reason());
    result.lesson = e.kind == EditKind::Remove ? before : lesson;
    return {};
}

}  // namespace

EditResult applyEdit(db::Pool& pool, const LessonEdit& e) {
    EditResult result;
    Refusal refusal;
    const outcome::Done done = pool.transaction([&](db::Session& session) {
        result = EditResult{};
        refusal = Refusal{};
        return edit(session, e, result, refusal);
    });
    if (done) return result;
    if (refusal.status != 0) return EditResult{refusal.status, refusal.text, {}, 0, {}};
    return EditResult{503, "база данных не ответила; правка не сохранена", done.reason(), 0, {}};
}

}  // namespace timetable
