// Where an edited lesson may stand: the clashes of one slot, seats and computer rooms.

#include <gtest/gtest.h>

#include "timetable/lesson_checks.hpp"

namespace {

using records::Weeklesson;

// Checks one edited lesson against the others of its slot and against its room. The lesson from
// placed() stays put while each case varies the other lesson or the edited one's subgroup, so a
// clash can be traced to the group, the teacher or the room. Room checks then vary the seats and
// computers under the same lesson.
const timetable::WeekNames Names{{{1, "ИС-21"}, {2, "ИС-22"}}, {{1, "Матем."}}, {{1, "Иванова А.С."}, {2, "Петров Д.О."}},
                                 {{1, "101"}, {2, "Лаб-1"}}};

// Group 2, subgroup A, teacher 2, room 2 on Tuesday, slot 2.
Weeklesson placed(std::string subgroup = "A") { return Weeklesson{9, 1, 2, 2, 2, std::move(subgroup), 1, 2, 2}; }

// The other lesson's fields run id, then day, slot, group, subgroup, subject, teacher and room
// from the third on. Slot 2 is worded as the third pair. A clash names the subgroup of the lesson
// already standing there, and a row with the edited lesson's own id is no clash, so a lesson can
// be saved where it stood.
TEST(LessonChecks, OneSlotsClashesAreNamed) {
    const struct {
        const char* what;
        Weeklesson other;
        std::string lessonSubgroup;
        const char* clash;  // empty: none
    } cases[] = {
        {"the other subgroup of the group", {3, 1, 2, 2, 2, "B", 1, 1, 1}, "A", ""},
        {"the whole group", {3, 1, 2, 2, 2, "", 1, 1, 1}, "A", "у группы ИС-22 уже есть занятие во вторник, 3 пара: Матем."},
        {"the same subgroup", {3, 1, 2, 2, 2, "A", 1, 1, 1}, "A", "у группы ИС-22 (подгруппа A) уже есть занятие"},
        {"a whole-group lesson over a subgroup's", {3, 1, 2, 2, 2, "B", 1, 1, 1}, "", "у группы ИС-22 (подгруппа B)"},
        {"the teacher elsewhere", {3, 1, 2, 2, 1, "", 1, 2, 1}, "A", "преподаватель Петров Д.О. уже ведёт ИС-21 во вторник, 3 пара"},
        {"the room taken", {3, 1, 2, 2, 1, "", 1, 1, 2}, "A", "аудитория Лаб-1 уже занята группой ИС-21 во вторник, 3 пара"},
        {"another slot", {3, 1, 2, 3, 2, "", 1, 2, 2}, "A", ""},
        {"the lesson itself where it stood", {9, 1, 2, 2, 2, "A", 1, 2, 2}, "A", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto clash = timetable::clashIn(placed(c.lessonSubgroup), {c.other}, Names);
        // GoogleTest's macros guard against a dangling else, so the else below belongs to this if.
        if (std::string(c.clash).empty()) EXPECT_FALSE(clash) << *clash;
        else {
            ASSERT_TRUE(clash);
            EXPECT_EQ(clash->rfind(c.clash, 0), 0u) << *clash;
        }
    }
}

TEST(LessonChecks, RoomsMustSeatTheLessonAndHaveComputersForComputerPractice) {
    records::Group group;
    group.Studentsquantity = 25;
    records::Classroom room;
    room.ID = 2;
    room.Placequantity = 13;
    EXPECT_FALSE(timetable::roomUnfit(placed("A"), room, group, false, Names)) << "half of 25 is 13";
    EXPECT_EQ(timetable::roomUnfit(placed(""), room, group, false, Names).value_or(""),
              "в аудитории Лаб-1 13 мест, а на занятии 25 студентов");
    room.Placequantity = 0;
    EXPECT_FALSE(timetable::roomUnfit(placed(""), room, group, false, Names)) << "seats not known";
    // Seats are still 0 here, so only the missing computers can refuse the room.
    EXPECT_TRUE(timetable::roomUnfit(placed("A"), room, group, true, Names));
    EXPECT_FALSE(timetable::roomUnfit(placed(""), room, group, true, Names)) << "the whole group's lesson is theory";
    room.Iscomputer = true;
    EXPECT_FALSE(timetable::roomUnfit(placed("A"), room, group, true, Names));
}

}  // namespace
