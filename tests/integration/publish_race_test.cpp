// Two clerks publishing two weeks of the same groups at the same moment: the publishes run one
// after the other, both are answered 200, and the timetable entries are those of the week that
// stays published, whichever came last.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

class PublishRace : public SharedServerTest<PublishRace> {
public:
    static constexpr const char* database = "h27_publish_race";

protected:
    // Weeks 1 and 2 both hold 40 groups, six days, two pairs a day; week 1 teaches subjects 1 to 12
    // and week 2 subjects 101 to 112, so an entry shows which week it came from. Other groups have
    // days and entries too, which neither week touches.
    void prepare() override {
        server->database->exec(
            "DELETE FROM savedweek; DELETE FROM weeklesson; DELETE FROM weekedit; DELETE FROM schedule;"
            "DELETE FROM scheduleofgroup; DELETE FROM lesson;"
            "INSERT INTO lesson (id, timestart, timeend) VALUES (1, '08:30', '09:15'), (2, '09:25', '10:10');"
            "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES"
            " (1, 'Первая', '2027-01-11', 1, 1), (2, 'Вторая', '2027-01-18', 1, 1);"
            "INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom)"
            " SELECT w.seq, d.seq, s.seq, g.seq, '', (w.seq - 1) * 100 + 1 + (g.seq + d.seq + s.seq) % 12, g.seq, g.seq"
            " FROM seq_1_to_2 w, seq_1_to_6 d, seq_0_to_1 s, seq_1_to_40 g;"
            "INSERT INTO schedule (id_group, weekday) SELECT 100 + seq, 'monday' FROM seq_1_to_20;"
            "INSERT INTO scheduleofgroup (id_subject, id_group, id_schedule, id_lessonnumber, id_classroom)"
            " SELECT 7, id_group, id, 1, 1 FROM schedule");
    }

    static Reply publish(int week, const std::string& version) {
        return server->call({"POST", "/api/weeks/" + std::to_string(week) + "/publish",
                             R"({"Version":)" + version + "}", WithToken});
    }
};

TEST_F(PublishRace, TwoPublishesAtOnceBothSucceedOneAfterTheOther) {
    auto& db = *server->database;
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string first = db.scalar("SELECT version FROM savedweek WHERE id = 1");
        const std::string second = db.scalar("SELECT version FROM savedweek WHERE id = 2");
        std::latch start(2);
        Reply one, two;
        std::thread other([&] {
            start.arrive_and_wait();
            two = publish(2, second);
        });
        start.arrive_and_wait();
        one = publish(1, first);
        other.join();
        EXPECT_EQ(one.status, 200) << one.body;
        EXPECT_EQ(two.status, 200) << two.body;
        EXPECT_EQ(one.body, "{\"Version\":" + std::to_string(std::stoi(first) + 1) + "}\n");
        EXPECT_EQ(two.body, "{\"Version\":" + std::to_string(std::stoi(second) + 1) + "}\n");

        // One week is published, and the 40 groups' days and entries are its own, whole.
        ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM savedweek WHERE published = 1"), "1");
        const std::string shown = db.scalar("SELECT id FROM savedweek WHERE published = 1");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM schedule WHERE id_group <= 40"), "240");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM scheduleofgroup WHERE id_group <= 40"), "480");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM weeklesson l WHERE l.id_week = " + shown +
                            " AND NOT EXISTS (SELECT 1 FROM scheduleofgroup g JOIN schedule s ON s.id = g.id_schedule"
                            " WHERE g.id_group = l.id_group AND s.id_group = l.id_group AND g.id_subject = l.id_subject"
                            " AND g.id_lessonnumber = l.slot + 1 AND s.weekday = ELT(l.day, 'monday', 'tuesday',"
                            " 'wednesday', 'thursday', 'friday', 'saturday'))"),
                  "0")
            << "lessons of the published week " << shown << " missing from the entries";
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM schedule WHERE id_group > 40"), "20") << "other groups' days kept";
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM scheduleofgroup WHERE id_group > 40"), "20");
    }
    // Every publish is in the history of its week.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM weekedit WHERE what = 'неделя опубликована'"), "16");
}

// A lock conflict that outlives the pool's one retry (a deadlock raised on every run, a lock wait
// that timed out) is a conflict with another publish, answered 409, not an outage: the database
// answered. Nothing of the publish is kept. A trigger on the history raises the error as the
// server would, at the publish's last statement.
TEST_F(PublishRace, ALockConflictThatOutlivesTheRetryIsAConflictNotAnOutage) {
    auto& db = *server->database;
    for (const char* error : {"1213", "1205"}) {
        SCOPED_TRACE(std::string("error ") + error);
        db.exec("DROP TRIGGER IF EXISTS lost_lock");
        db.exec(std::string("CREATE TRIGGER lost_lock BEFORE INSERT ON weekedit FOR EACH ROW SIGNAL SQLSTATE '40001' "
                            "SET MYSQL_ERRNO = ") + error + ", MESSAGE_TEXT = 'raised by the test'");
        const Reply refused = publish(1, "1");
        EXPECT_EQ(refused.status, 409) << refused.body;
        EXPECT_EQ(refused.body,
                  "{\"Error\":\"неделю публикуют одновременно с другой: повторите публикацию\"}\n");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM savedweek WHERE published = 1 OR version <> 1"), "0");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM scheduleofgroup WHERE id_group <= 40"), "0");
    }
    db.exec("DROP TRIGGER lost_lock");
    EXPECT_EQ(publish(1, "1").status, 200);
}

}  // namespace
