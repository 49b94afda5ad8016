#include "timetable/week_store.hpp"

#include <algorithm>
#include <string>
#include <tuple>

#include "records/storage.hpp"

namespace timetable {
namespace {

// Pasted into the statements as SQL, not bound as a parameter: bound, it would be stored as plain
// text instead of being evaluated by the database.
constexpr std::string_view Now = "DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')";

// The lessons of a new week, written with the week's id (records::insertMany batches them). The id
// is set on every try, as the pool may run the transaction again.
outcome::Done insertLessons(db::Session& session, std::uint64_t week, std::vector<records::Weeklesson>& lessons) {
    for (records::Weeklesson& lesson : lessons) lesson.IDWeek = week;
    return records::insertMany<records::Weeklesson>(session, std::span<const records::Weeklesson>(lessons));
}

void sortLessons(std::vector<records::Weeklesson>& lessons) {
    std::sort(lessons.begin(), lessons.end(), [](const records::Weeklesson& a, const records::Weeklesson& b) {
        return std::tie(a.Day, a.Slot, a.IDGroup, a.Subgroup, a.ID) < std::tie(b.Day, b.Slot, b.IDGroup, b.Subgroup, b.ID);
    });
}

}  // namespace

outcome::Result<std::uint64_t> saveWeek(db::Pool& pool, records::Savedweek week, std::vector<records::Weeklesson> lessons) {
    static const std::string insertWeek =
        "INSERT INTO savedweek (title, monday, created, seed, id_semester, published, version) VALUES (?, ?, " +
        std::string(Now) + ", ?, ?, 0, 1)";
    std::uint64_t id = 0;
    const outcome::Done done = pool.transaction([&](db::Session& session) -> outcome::Done {
        const std::vector<db::Value> params{week.Title, week.Monday, week.Seed, week.IDSemester};
        const auto written = session.execute(insertWeek, params);
        if (!written) return outcome::fail(written.reason());
        id = written->insertId;
        return insertLessons(session, id, lessons);
    });
    if (!done) return outcome::fail(done.reason());
    return id;
}

outcome::Result<std::vector<records::Savedweek>> listWeeks(db::Pool& pool) {
    auto weeks = records::findAll<records::Savedweek>(pool);
    if (!weeks) return weeks;
    std::sort(weeks->begin(), weeks->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    return weeks;
}

outcome::Result<std::optional<OpenedWeek>> openWeek(db::Pool& pool, std::uint64_t id) {
    const auto found = records::first<records::Savedweek>(pool, "id", db::Value(id));
    if (!found) return outcome::fail(found.reason());
    if (!found->found) return std::optional<OpenedWeek>();
    auto lessons = records::findWhere<records::Weeklesson>(pool, "id_week", db::Value(id));
    if (!lessons) return outcome::fail(lessons.reason());
    sortLessons(*lessons);
    return std::optional<OpenedWeek>(OpenedWeek{found->record, std::move(*lessons)});
}

outcome::Result<std::vector<records::Weeklesson>> weekLessonsOf(db::Pool& pool, std::uint64_t week, LessonsOf kind,
                                                                std::uint64_t id) {
    static constexpr std::string_view columns[] = {"id_group", "id_teacher", "id_classroom"};
    auto lessons =
        records::findMatching<records::Weeklesson>(pool, {{"id_week", week}, {columns[static_cast<int>(kind)], id}});
    if (!lessons) return lessons;
    sortLessons(*lessons);
    return lessons;
}

outcome::Result<std::optional<std::uint64_t>> copyWeek(db::Pool& pool, std::uint64_t id) {
    static const std::string insertCopy =
        "INSERT INTO savedweek (title, monday, created, seed, id_semester, published, version) "
        "SELECT CONCAT(title, ' (копия)'), monday, " + std::string(Now) +
        ", seed, id_semester, 0, 1 FROM savedweek WHERE id = ?";
    std::optional<std::uint64_t> copied;
    const outcome::Done done = pool.transaction([&](db::Session& session) -> outcome::Done {
        copied.reset();
        const std::vector<db::Value> source{id};
        const auto week = session.execute(insertCopy, source);
        if (!week) return outcome::fail(week.reason());
        if (week->affectedRows == 0) return {};
        const auto lessons =
            records::copyWhere<records::Weeklesson>(session, "id_week", db::Value(id), db::Value(week->insertId));
        if (!lessons) return outcome::fail(lessons.reason());
        copied = week->insertId;
        return {};
    });
    if (!done) return outcome::fail(done.reason());
    return copied;
}

}  // namespace timetable

namespace timetable {
namespace {

// Day 1 to 6 as the group timetable entries name weekdays.
constexpr std::string_view WeekdayOfDay =
    "ELT(day, 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday')";

}  // namespace

outcome::Result<Refusable<std::uint64_t>> publishWeek(db::Pool& pool, std::uint64_t id, std::uint64_t version,
                                                     const std::string& who) {
    // Every publish writes this one row first, so that a second one waits here, before it has
    // locked anything else, until the first has committed (the row is made by the first publish).
    static const std::string serialize = "INSERT INTO publishlock (id) VALUES (1) ON DUPLICATE KEY UPDATE id = id";
    // In the form that names the table (DELETE s FROM …) the optimizer may read the week's groups
    // first and go through the key on id_group, rather than test every row of the table.
    static const std::string forget =
        "DELETE g FROM scheduleofgroup g WHERE g.id_group IN (SELECT id_group FROM weeklesson WHERE id_week = ?)";
    static const std::string forgetDays =
        "DELETE s FROM schedule s WHERE s.id_group IN (SELECT id_group FROM weeklesson WHERE id_week = ?)";
    static const std::string days =
        "INSERT INTO schedule (is_short, id_group, is_even_week, weekday) SELECT DISTINCT 0, id_group, 0, " +
        std::string(WeekdayOfDay) + " FROM weeklesson WHERE id_week = ? ORDER BY id_group, day";
    // The slot's bell: the (slot+1)-th of the bell schedule by id; 0 when it has fewer. A lesson's
    // day is found by group and weekday; the key on the weekday alone is kept out of it, since
    // statistics taken while `schedule` held a few days make it look as good, and a statement
    // executed again on its connection took it: every group's day read for each lesson, 30 s
    // instead of 0.1 s for 1,000 groups.
    static const std::string entries =
        "INSERT INTO scheduleofgroup (id_subject, id_group, id_schedule, id_lessonnumber, id_classroom) "
        "SELECT l.id_subject, l.id_group, s.id, COALESCE(b.id, 0), l.id_classroom FROM weeklesson l "
        "JOIN schedule s IGNORE INDEX (schedule_weekday) ON s.id_group = l.id_group AND s.weekday = ELT(l.day, "
        "'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday') "
        "LEFT JOIN (SELECT id, ROW_NUMBER() OVER (ORDER BY id) - 1 AS place FROM lesson) b ON b.place = l.slot "
        "WHERE l.id_week = ? ORDER BY l.id_group, l.day, l.slot, l.subgroup, l.id";
    std::uint64_t published = 0;
    std::optional<WeekRefusal> refusal;
    const outcome::Done done = pool.transaction([&](db::Session& session) -> outcome::Done {
        published = 0;
        refusal.reset();
        if (const auto queued = session.execute(serialize); !queued) return outcome::fail(queued.reason());
        const std::vector<db::Value> week{id};
        const auto found = records::findMatching<records::Savedweek>(session, {{"id", id}}, records::Lock::ForUpdate);
        if (!found) return outcome::fail(found.reason());
        if (found->empty()) {
            refusal = WeekRefusal::noWeek(id);
            return outcome::fail("refused");
        }
        const std::uint64_t current = found->front().Version;
        if (current != version) {
            refusal = WeekRefusal::staleVersion(current, version);
            return outcome::fail("refused");
        }
        // The weeks' rows before the timetable's: an edit of the week published until now holds
        // its row while it writes lessons, so waiting for that row before reading any lessons
        // keeps the two from waiting on each other.
        for (const char* sql : {"UPDATE savedweek SET published = 0 WHERE published = 1 AND id <> ?",
                                "UPDATE savedweek SET published = 1, version = version + 1 WHERE id = ?"}) {
            const auto written = session.execute(sql, week);
            if (!written) return outcome::fail(written.reason());
        }
        for (const std::string* sql : {&forget, &forgetDays, &days, &entries}) {
            const auto written = session.execute(*sql, week);
            if (!written) return outcome::fail(written.reason());
        }
        published = current + 1;
        const std::vector<db::Value> history{id, published, who, std::string("неделя опубликована")};
        const auto logged = session.execute(
            "INSERT INTO weekedit (id_week, version, who, at, what) VALUES (?, ?, ?, " + std::string(Now) + ", ?)", history);
        if (!logged) return outcome::fail(logged.reason());
        return {};
    });
    if (refusal) return Refusable<std::uint64_t>(std::move(*refusal));
    if (!done) return outcome::fail(done.reason(), done.errorNumber());
    return Refusable<std::uint64_t>(published);
}

outcome::Result<std::optional<std::uint64_t>> currentWeek(db::Pool& pool) {
    const auto found = records::first<records::Savedweek>(pool, "published", db::Value(true));
    if (!found) return outcome::fail(found.reason());
    if (!found->found) return std::optional<std::uint64_t>();
    return std::optional<std::uint64_t>(found->record.ID);
}

}  // namespace timetable
