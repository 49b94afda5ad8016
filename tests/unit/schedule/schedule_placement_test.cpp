// Placement of one subject's lessons (tryGenerate) on small fixtures, one rule at a time.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "schedule/generator.hpp"
#include "schedule_fixtures.hpp"

using namespace schedule;
using namespace schedule::fixtures;

namespace {

constexpr Audience SubA = Audience::SubgroupA;
constexpr Audience SubB = Audience::SubgroupB;
constexpr Audience Whole = Audience::WholeGroup;
constexpr LessonKind Theory = LessonKind::Theory;
constexpr LessonKind Practice = LessonKind::Practice;

// One generator, its groups and each group's table for the day.
struct Desk {
    // The builders below dereference Groups and Teachers, so both have to hold a map before the
    // first one is called. Cabinets is left as the generator has it, and a test that wants a
    // shared pool fills it itself. Day 1 is an ordinary day without a break, with slot 6 as the
    // last one DayLimits sees used.
    Desk() {
        g.Day = 1;
        g.Groups.emplace();
        g.Teachers.emplace();
    }

    // The order of the rooms matters, because the search takes the first suitable free one.
    // Calling this again with the same name replaces the teacher's record.
    void teacher(const std::string& name, std::initializer_list<Cabinet> cabinets) {
        (*g.Teachers)[name] = Teacher{name, cabinets};
    }
    // Tests keep the returned references to two groups at once, so this relies on the map leaving
    // its elements in place when another group is added. A second call with the same name changes
    // the quantity but keeps the table and whatever is already placed in it.
    Group& group(const std::string& name, std::uint64_t quantity) {
        Group& gr = (*g.Groups)[name];
        gr.Name = name;
        gr.Quantity = quantity;
        if (!tables.contains(name)) tables.emplace(name, g.NewSchedule(name));
        return gr;
    }
    // Stores a copy under the subject's name and returns the stored one. Placement lowers the
    // counters of the object it is given, so a test must place and check this reference; the
    // Subject passed in keeps its old numbers.
    Subject& add(Group& gr, const Subject& s) { return gr.Subjects[s.Name] = s; }

    // Puts another subject's lesson into a row: half 0, 1, or 2 for both.
    void occupy(const std::string& groupName, std::size_t row, std::size_t half, const std::string& subject = "X") {
        // The group must have been created with group() first, since at() throws when there is no
        // table for the name.
        Row& r = tables.at(groupName).Table[row];
        for (std::size_t h = 0; h < 2; ++h)
            if (half == 2 || half == h) {
                r.Subject[h] = subject;
                r.Teacher[h] = "someone";
                r.Cabinet[h] = "somewhere";
                // The tally has to follow the table by hand, because tryGenerate receives both and
                // applies the daily limit to the tally. Occupying rows 0, 1 and 2 for half 0 gives
                // A = 3, which leaves A no more practice that day. Nothing is reserved for
                // "someone" or "somewhere", so these rows never block a teacher or room under
                // test.
                ++(h == 0 ? counts[groupName].A : counts[groupName].B);
            }
    }
    void teacherBusy(const std::string& name, std::initializer_list<std::size_t> busy) {
        for (const auto slot : busy) g.teacherToReserved(name)[slot] = true;
    }

    // The table and the tally are both found by the group's name. The table must already exist,
    // while a missing tally starts at zero. Repeated calls for one group go on from what the
    // earlier ones placed, and a null template means that no pattern restricts the rows.
    void place(Audience subgroup, LessonKind subjtype, Group& gr, Subject& s,
               const DayList* templt = nullptr) {
        g.tryGenerate(subgroup, subjtype, gr, s, tables.at(gr.Name), counts[gr.Name], templt);
    }

    Generator g;
    std::map<std::string, Schedule> tables;
    std::map<std::string, Subgroup> counts;
};

// Inheriting from Desk lets the test bodies call its builders directly, and GoogleTest makes a new
// object for each test. Tests that loop over cases build a separate Desk per case, because
// reservations, tables and tallies would otherwise carry over and shift the later results.
class Placement : public testing::Test, public Desk {};

}  // namespace

TEST_F(Placement, FirstSubjectTakesTheFirstThreeSlotsThenTheDailyLimitStops) {
    teacher("T", {{"101", false}});
    Group& gr = group("G", 15);
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{0, 1, 2}));
    EXPECT_EQ(slots(tables.at("G"), "S", 1), (Slots{0, 1, 2}));
    EXPECT_EQ(counts["G"].A, 3u);
    EXPECT_EQ(counts["G"].B, 3u);
    // Each whole-group lesson takes one from theory and one from the week's quota of both halves,
    // so three lessons bring 10 down to 7 in all three counters.
    EXPECT_EQ(s.Lessons.Theory, 7u);
    EXPECT_EQ(s.Lessons.Week.A, 7u);
    EXPECT_EQ(s.Lessons.Week.B, 7u);
    // Practice starts at 0 here, so a theory lesson that also lowered it would wrap the unsigned
    // counter round to a huge value.
    EXPECT_EQ(s.Lessons.Practice.A, 0u);
    const Row& row = tables.at("G").Table[0];
    EXPECT_EQ(row.Teacher[0], "T");
    EXPECT_EQ(row.Teacher[1], "T");
    EXPECT_EQ(row.Cabinet[0], "101");
    EXPECT_EQ(row.Cabinet[1], "101");
    EXPECT_TRUE(g.Reserved.Teachers.at("T")[2]);
    EXPECT_TRUE(g.Reserved.Cabinets.at("101")[2]);
    EXPECT_FALSE(g.Reserved.Cabinets.at("101")[3]);
}

TEST_F(Placement, CountersRunOutBeforeTheDailyLimit) {
    // Whichever runs out first stops: theory, or the week's quota.
    teacher("T", {{"101", false}});
    Group& gr = group("G", 15);
    // Theory is 1 and the week's quota 9, so theory ends the placement after one lesson.
    Subject& fewTheory = add(gr, lesson("A", "T", 1, 5, 9));
    place(Whole, Theory, gr, fewTheory);
    EXPECT_EQ(slots(tables.at("G"), "A", 0), (Slots{0}));
    Group& other = group("H", 15);
    Subject& fewWeek = add(other, lesson("B", "T", 9, 5, 2));
    place(Whole, Theory, other, fewWeek);
    // T is already reserved in slot 0 by the first group's lesson, so only the number of lessons
    // matters here, not their rows. The week's quota of 2 runs out first and theory goes from 9 to
    // 7.
    EXPECT_EQ(slots(tables.at("H"), "B", 0).size(), 2u);
    EXPECT_EQ(fewWeek.Lessons.Week.A, 0u);
    EXPECT_EQ(fewWeek.Lessons.Theory, 7u);
}

TEST_F(Placement, LessonsGrowUpwardsFromAnotherSubjectsLesson) {
    teacher("T", {{"101", false}});
    Group& gr = group("G", 15);
    // The lesson in row 2 makes the tally 1 for each half. S takes row 1, then row 0, and the
    // tally of 3 ends the placement before anything is put below the block.
    occupy("G", 2, 2);
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{0, 1}));
}

TEST_F(Placement, BusyTeacherMovesTheLessonsDown) {
    teacher("T", {{"101", false}});
    teacherBusy("T", {0});
    Group& gr = group("G", 15);
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    // Slot 0 stays empty, which is allowed because nothing comes before it: the day simply starts
    // later. NoGapsAfterEarlierLessons covers the same kind of busy slot once a lesson stands
    // above it.
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{1, 2, 3}));
}

TEST_F(Placement, BusyCandidateTriesTheSlotAfterTheFirstBlock) {
    // The candidate above the other lesson (slot 1) is busy, so the slot right below it is tried.
    teacher("T", {{"101", false}});
    teacherBusy("T", {1});
    Group& gr = group("G", 15);
    occupy("G", 2, 2);
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    // Slot 0 is free too, but a lesson there would leave row 1 empty between it and row 2. The
    // placement goes on downwards from row 3 and stops after row 4, when the tally is 1 + 2 = 3.
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{3, 4}));
}

TEST_F(Placement, SecondTryBusyTooEndsThePlacement) {
    teacher("T", {{"101", false}});
    teacherBusy("T", {1, 3});
    Group& gr = group("G", 15);
    occupy("G", 2, 2);
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    // Slots 0 and 4 are still free for T, yet a lesson in either would leave an empty row next to
    // the block in row 2, so nothing is placed.
    EXPECT_TRUE(slots(tables.at("G"), "S", 0).empty());
}

TEST_F(Placement, TeacherIsNeverInTwoGroupsAtOnce) {
    // With two rooms, 102 stays free while the first group sits in 101. Only the teacher's own
    // reservation can push the second group down to slot 3.
    teacher("T", {{"101", false}, {"102", false}});
    Group& first = group("G1", 15);
    Group& second = group("G2", 15);
    Subject& a = add(first, lesson("S", "T", 10, 0, 10));
    Subject& b = add(second, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, first, a);
    place(Whole, Theory, second, b);
    EXPECT_EQ(slots(tables.at("G1"), "S", 0), (Slots{0, 1, 2}));
    EXPECT_EQ(slots(tables.at("G2"), "S", 0), (Slots{3, 4, 5}));
}

TEST_F(Placement, CabinetIsNeverTakenTwiceAtOnce) {
    struct Case {
        // The two groups have different teachers, so the room is the only thing they can compete
        // for.
        std::vector<Cabinet> secondTeachersRooms;
        Slots expected;
        const char* room;
    };
    const Case cases[] = {
        {{{"101", false}}, {3, 4, 5}, "101"},  // only the shared room: after the first group
        {{{"101", false}, {"102", false}}, {0, 1, 2}, "102"},  // the next room of their list
    };
    for (const auto& c : cases) {
        Desk fresh;
        fresh.teacher("T1", {{"101", false}});
        (*fresh.g.Teachers)["T2"] = Teacher{"T2", c.secondTeachersRooms};
        Group& first = fresh.group("G1", 15);
        Group& second = fresh.group("G2", 15);
        fresh.place(Whole, Theory, first, fresh.add(first, lesson("S", "T1", 10, 0, 10)));
        fresh.place(Whole, Theory, second, fresh.add(second, lesson("S", "T2", 10, 0, 10)));
        EXPECT_EQ(slots(fresh.tables.at("G2"), "S", 0), c.expected) << c.room;
        // Reads the first expected slot, so every case in this table needs at least one.
        EXPECT_EQ(fresh.tables.at("G2").Table[c.expected[0]].Cabinet[0], c.room);
    }
}

TEST_F(Placement, ComputerPracticeOnlyInComputerRooms) {
    struct Case {
        const char* what;
        bool computerSubject;
        std::uint64_t theory;
        std::vector<Cabinet> rooms;
        std::vector<Cabinet> pool;
        const char* expectedRoom;  // "" when nothing is placed
    };
    const Case cases[] = {
        {"theory takes the first room", true, 3, {{"101", false}, {"Lab", true}}, {}, "101"},
        {"practice skips rooms without computers", true, 0, {{"101", false}, {"Lab", true}}, {}, "Lab"},
        {"practice with no computer room is not placed", true, 0, {{"101", false}}, {}, ""},
        {"the shared pool comes after the teacher's own rooms", true, 0, {{"101", false}},
         {{"Pool-1", false}, {"Pool-2", true}}, "Pool-2"},
        {"other subjects' practice takes any room", false, 0, {{"101", false}, {"Lab", true}}, {}, "101"},
    };
    for (const auto& c : cases) {
        Desk fresh;
        (*fresh.g.Teachers)["T"] = Teacher{"T", c.rooms};
        if (!c.pool.empty()) {
            fresh.g.Cabinets.emplace();
            for (const auto& room : c.pool) (*fresh.g.Cabinets)[room.Name] = room;
        }
        Group& gr = fresh.group("G", 15);
        Subject s = lesson("S", "T", c.theory, 3, 3);
        s.IsComputer = c.computerSubject;
        Subject& added = fresh.add(gr, s);
        // The theory counter also picks the kind of lesson: 3 asks for theory and 0 for practice.
        // Practice always has 3 lessons to give, so an empty row comes from the room search and
        // not from a spent counter.
        fresh.place(Whole, c.theory ? Theory : Practice, gr, added);
        const Row& first = fresh.tables.at("G").Table[0];
        EXPECT_EQ(first.Cabinet[0], c.expectedRoom) << c.what;
        // When no room suits, the practice counter must keep its 3 lessons, or they would be lost
        // without ever appearing in a table.
        if (*c.expectedRoom == '\0') {
            EXPECT_EQ(added.Lessons.Practice.A, 3u) << c.what;
        }
    }
}

// A room seats who meets in it, as a saved week is checked: the whole group for a lesson of one
// teacher, one half (rounded up) for a subgroup's practice and in each room of a double-staffed
// lesson; a room of 0 seats is one of unknown size and holds anyone.
TEST_F(Placement, RoomsTooSmallForWhoMeetsArePassedOver) {
    // All cases use a group of 26. A lesson of one teacher needs 26 seats, so 25 is one too few; a
    // half needs 13, so 12 is one too few. In the last case room 101 with 13 seats is enough
    // because T2 takes the other half, and T2's own search passes over 201 and ends at 202.
    const struct {
        const char* what;
        Audience subgroup;
        std::vector<Cabinet> rooms, secondRooms;  // no second teacher when secondRooms is empty
        const char* room;  // "" when nothing is placed
        const char* roomB;
    } cases[] = {
        {"the whole group of 26 passes over a room of 25", Whole, {{"101", false, 25}, {"310", false, 26}}, {}, "310", "310"},
        {"rooms of unknown size hold anyone", Whole, {{"101", false, 0}, {"310", false, 26}}, {}, "101", "101"},
        {"no room holds the group: nothing placed", Whole, {{"101", false, 25}}, {}, "", ""},
        {"half of 26 is 13", SubA, {{"101", false, 12}, {"205", false, 13}}, {}, "205", ""},
        {"two teachers seat a half each", Whole, {{"101", false, 13}}, {{"201", false, 12}, {"202", false, 13}}, "101", "202"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        (*d.g.Teachers)["T1"] = Teacher{"T1", c.rooms};
        Group& gr = d.group("G", 26);
        Subject s = lesson("S", "T1", c.subgroup == Whole ? 3 : 0, 3, 3);
        if (!c.secondRooms.empty()) {
            (*d.g.Teachers)["T2"] = Teacher{"T2", c.secondRooms};
            s.Teacher2 = "T2";
        }
        Subject& added = d.add(gr, s);
        d.place(c.subgroup, c.subgroup == Whole ? Theory : Practice, gr, added);
        const Row& first = d.tables.at("G").Table[0];
        EXPECT_EQ(first.Cabinet[0], c.room);
        // For subgroup A's practice the expected room of half B is empty, since that half of the
        // row is not written.
        EXPECT_EQ(first.Cabinet[1], c.roomB);
    }
}

TEST_F(Placement, UnknownTeacherOrNoFreeRoomPlacesNothing) {
    teacher("Roomless", {});
    Group& gr = group("G", 15);
    // Two ways to end without a room: "Nobody" has no record in the teacher map, and "Roomless"
    // has a record with an empty list and no pool to fall back on. Both must leave the counters
    // and the table as they were.
    Subject& unknown = add(gr, lesson("S", "Nobody", 3, 0, 3));
    Subject& roomless = add(gr, lesson("R", "Roomless", 3, 0, 3));
    place(Whole, Theory, gr, unknown);
    place(Whole, Theory, gr, roomless);
    EXPECT_EQ(unknown.Lessons.Theory, 3u);
    EXPECT_EQ(roomless.Lessons.Theory, 3u);
    for (const Row& row : tables.at("G").Table) EXPECT_TRUE(row.Subject[0].empty() && row.Subject[1].empty());
}

TEST_F(Placement, DayLimits) {
    struct Case {
        DayType day;
        std::initializer_list<std::size_t> busy;
        Slots expected;
    };
    // The busy slots push the start down until the placement meets the end of the day or the
    // break. On day 1, with 0 to 4 busy, only 5 and 6 are left, so two lessons are placed instead
    // of three. On days 3 and 6 the slot after 3 is 6, and the day runs on to slot 10, so a start
    // at 9 also yields two.
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4}, {5, 6}},  // slot 7 ends an ordinary day
        {2, {0, 1, 2, 3, 4, 5, 6}, {}},
        {4, {0, 1, 2, 3}, {4, 5, 6}},
        {5, {}, {0, 1, 2}},
        {3, {0, 1, 2, 3}, {6, 7, 8}},  // the break: no slot 4 or 5
        {6, {0, 1, 2, 3}, {6, 7, 8}},
        {3, {0, 1, 2, 3, 4, 5, 6}, {7, 8, 9}},  // and a longer day
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10}},
    };
    for (const auto& c : cases) {
        Desk fresh;
        fresh.g.Day = c.day;
        fresh.teacher("T", {{"101", false}});
        fresh.teacherBusy("T", c.busy);
        Group& gr = fresh.group("G", 15);
        fresh.place(Whole, Theory, gr, fresh.add(gr, lesson("S", "T", 10, 0, 10)));
        EXPECT_EQ(slots(fresh.tables.at("G"), "S", 0), c.expected) << "day " << int(c.day);
    }
}

TEST_F(Placement, WholeGroupNeedsAnEmptyRow) {
    // A whole-group lesson never shares a row with a half's lesson, and none is placed once the
    // halves have drifted apart.
    teacher("T", {{"101", false}});
    Group& gr = group("G", 25);
    // Each half has just one lesson, so the daily limit cannot be what keeps S out.
    occupy("G", 3, 0, "X");
    occupy("G", 4, 1, "Y");  // A-only over B-only: the halves have drifted apart
    Subject& s = add(gr, lesson("S", "T", 10, 0, 10));
    place(Whole, Theory, gr, s);
    EXPECT_TRUE(slots(tables.at("G"), "S", 0).empty());

    Desk half;
    half.teacher("T", {{"101", false}});
    Group& g2 = half.group("G", 25);
    half.occupy("G", 0, 0, "X");  // a single A-only row
    Subject& s2 = half.add(g2, lesson("S", "T", 10, 0, 10));
    half.place(Whole, Theory, g2, s2);
    // The tally starts at A = 1, B = 0. After rows 1 and 2 it is 3 and 2, and B still has room, so
    // row 3 is filled too and A ends the day with four.
    EXPECT_EQ(slots(half.tables.at("G"), "S", 0), (Slots{1, 2, 3}));
    EXPECT_EQ(slots(half.tables.at("G"), "S", 1), (Slots{1, 2, 3}));
}

TEST_F(Placement, WholeGroupFillsTheOneEmptyRowBetweenHalfRows) {
    struct Case {
        std::initializer_list<std::pair<std::size_t, std::size_t>> halves;  // (row, half)
        Slots expected;
    };
    // In the second case a whole-group lesson in row 2 joins A's lessons in 1 and 3. Another one
    // in row 0 or row 4 would then leave B a gap in row 1 or row 3, so one lesson is all that
    // fits.
    const Case cases[] = {
        {{{0, 0}, {2, 0}}, {1}},  // the gap is closed; row 3 would then leave B a gap in row 2
        {{{1, 0}, {3, 0}}, {2}},  // the gap comes before the free row above the block
        {{{0, 0}, {3, 0}}, {}},  // two empty rows between half rows: nothing
    };
    for (const auto& c : cases) {
        Desk fresh;
        fresh.teacher("T", {{"101", false}});
        Group& gr = fresh.group("G", 25);
        for (const auto& [row, h] : c.halves) fresh.occupy("G", row, h);
        Subject& s = fresh.add(gr, lesson("S", "T", 10, 0, 10));
        fresh.place(Whole, Theory, gr, s);
        EXPECT_EQ(slots(fresh.tables.at("G"), "S", 0), c.expected);
    }
}

TEST_F(Placement, WholeGroupDoesNotCrossAboveAHalfRowFollowedByAFullRow) {
    struct Case {
        const char* what;
        std::size_t halfRow, fullRow;
        Slots expected;
    };
    // With A alone in row 3 and both halves in row 4, a whole-group lesson in row 2 would give B
    // lessons in 2 and 4 with a gap in 3. With the rows the other way round, B has row 3 itself,
    // so rows 2 and 1 join on without a gap. Both cases start at A = 2, B = 1 and stop after two
    // lessons, when B reaches three.
    const Case cases[] = {
        {"half row 3 then full row 4: not above them, only below", 3, 4, {5, 6}},
        {"full row 3 then half row 4: allowed", 4, 3, {1, 2}},
    };
    for (const auto& c : cases) {
        Desk fresh;
        fresh.teacher("T", {{"101", false}});
        Group& gr = fresh.group("G", 25);
        fresh.occupy("G", c.halfRow, 0);
        fresh.occupy("G", c.fullRow, 2);
        Subject& s = fresh.add(gr, lesson("S", "T", 10, 0, 10));
        fresh.place(Whole, Theory, gr, s);
        EXPECT_EQ(slots(fresh.tables.at("G"), "S", 0), c.expected) << c.what;
    }
}

TEST_F(Placement, SubgroupLessonStopsBelowAFullRowFollowedByTheOtherHalf) {
    teacher("T", {{"101", false}});
    Group& gr = group("G", 25);
    occupy("G", 0, 2, "X");
    occupy("G", 1, 1, "Y");
    Subject& s = add(gr, lesson("S", "T", 0, 5, 5));
    // A has one lesson before this call and two after it, so its daily limit would still allow
    // another; it is the shape of the rows that stops the placement.
    place(SubA, Practice, gr, s);
    // Row 1 completes the half row; row 2 would put A under a full row and B's lesson.
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{1}));
    EXPECT_EQ(s.Lessons.Practice.A, 4u);
    EXPECT_EQ(s.Lessons.Practice.B, 5u);
    EXPECT_EQ(s.Lessons.Week.B, 5u);
}

TEST_F(Placement, NoGapsAfterEarlierLessons) {
    struct Case {
        Audience subgroup;
        std::size_t occupiedHalf;
    };
    // An earlier lesson in row 0 and the teacher busy in row 1: row 2 would leave a gap.
    for (const Case c : {Case{SubA, 0}, Case{SubB, 1}, Case{Whole, 2}}) {
        // Row 2 is free for the teacher and the tally is only 1, so neither a reservation nor the
        // daily limit explains the empty result. Each case puts the earlier lesson in the same
        // half or halves that the new one is for.
        Desk fresh;
        fresh.teacher("T", {{"101", false}});
        fresh.teacherBusy("T", {1});
        Group& gr = fresh.group("G", 25);
        fresh.occupy("G", 0, c.occupiedHalf);
        Subject& s = fresh.add(gr, lesson("S", "T", c.subgroup == Whole ? 5 : 0, 5, 5));
        fresh.place(c.subgroup, c.subgroup == Whole ? Theory : Practice, gr, s);
        EXPECT_TRUE(slots(fresh.tables.at("G"), "S", c.subgroup == SubB ? 1 : 0).empty()) << int(c.subgroup);
    }
}

TEST_F(Placement, SubgroupPracticeFillsOnlyItsHalf) {
    teacher("T", {{"101", false}});
    Group& gr = group("G", 25);
    Subject& s = add(gr, lesson("S", "T", 0, 5, 5));
    place(SubB, Practice, gr, s);
    EXPECT_EQ(slots(tables.at("G"), "S", 1), (Slots{0, 1, 2}));
    EXPECT_TRUE(slots(tables.at("G"), "S", 0).empty());
    EXPECT_EQ(s.Lessons.Practice.B, 2u);
    EXPECT_EQ(s.Lessons.Week.B, 2u);
    EXPECT_EQ(s.Lessons.Practice.A, 5u);
    EXPECT_EQ(s.Lessons.Week.A, 5u);
    EXPECT_EQ(counts["G"].B, 3u);
    EXPECT_EQ(counts["G"].A, 0u);
    // The other half of the row must stay blank as well as its counters untouched, since the
    // reader of the table treats each half as a lesson of its own.
    EXPECT_EQ(tables.at("G").Table[0].Teacher[0], "");
}

TEST_F(Placement, DailyLimitCountsBothKindsOfLessonPerHalf) {
    // A has had three lessons: its practice stops, while B's may go on.
    teacher("T", {{"101", false}});
    Group& gr = group("G", 25);
    for (std::size_t r = 0; r < 3; ++r) occupy("G", r, 0);
    Subject& s = add(gr, lesson("S", "T", 0, 5, 5));
    place(SubA, Practice, gr, s);
    EXPECT_TRUE(slots(tables.at("G"), "S", 0).empty());
    // The occupied rows belong to "someone", so T and room 101 are free in all of them, and B can
    // use rows that A has already filled.
    place(SubB, Practice, gr, s);
    EXPECT_EQ(slots(tables.at("G"), "S", 1).size(), 3u);
}

TEST_F(Placement, WholeGroupLessonMayPassThreeForOneHalf) {
    teacher("T", {{"101", false}});
    Group& gr = group("G", 25);
    occupy("G", 0, 0);
    occupy("G", 1, 2);
    occupy("G", 2, 2);
    // The tally is A = 3 and B = 2. A whole-group lesson is allowed while either half is below
    // three, so one goes into row 3 and makes it 4 and 3; after that both halves have reached the
    // limit.
    Subject& s = add(gr, lesson("S", "T", 5, 0, 5));
    place(Whole, Theory, gr, s);
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{3}));
    EXPECT_EQ(counts["G"].A, 4u);
    EXPECT_EQ(counts["G"].B, 3u);
}

TEST_F(Placement, WholeGroupCountersOfAHalfWithoutQuotaStayAtZero) {
    // The whole-group gate passes while either half has quota; the other half's counters must not
    // wrap round to an unlimited quota.
    teacher("T", {{"101", false}});
    Group& gr = group("G", 15);
    Subject s = lesson("S", "T", 0, 5, 5);
    s.Lessons.Week = {2, 0};
    s.Lessons.Practice = {5, 0};
    Subject& added = add(gr, s);
    place(Whole, Practice, gr, added);
    // A's quota of 2 sets the number of lessons and its practice goes from 5 to 3. B's counters
    // are unsigned and start at 0, so lowering them would give the largest 64-bit value instead of
    // -1.
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{0, 1}));
    EXPECT_EQ(added.Lessons.Week.A, 0u);
    EXPECT_EQ(added.Lessons.Week.B, 0u);
    EXPECT_EQ(added.Lessons.Practice.A, 3u);
    EXPECT_EQ(added.Lessons.Practice.B, 0u);
}

TEST_F(Placement, DoubleStaffing) {
    struct Case {
        const char* what;
        std::uint64_t quantity;
        Audience subgroup;
        bool secondBusyEverywhere;
        const char* teacherB;  // row 0, index 1 (for the whole group) or the half's own index
        const char* roomB;
        bool secondReserved;
        bool placed;
    };
    // The split starts above 20 people: 21 puts T2 and room 201 in half B, while 20 keeps T1 and
    // 101 in both halves. For a subgroup's practice T2 only has to be free; the lesson is shown
    // and reserved for T1 alone.
    const Case cases[] = {
        {"whole group of 21: B is taught by the second teacher", 21, Whole, false, "T2", "201", true, true},
        {"whole group of 20: no split, no second teacher", 20, Whole, false, "T1", "101", false, true},
        {"a busy second teacher blocks the whole group", 21, Whole, true, "", "", true, false},
        {"a subgroup's practice needs the second teacher free", 21, SubA, true, "", "", true, false},
        {"but reserves and shows only the first", 21, SubA, false, "T1", "101", false, true},
    };
    for (const auto& c : cases) {
        Desk fresh;
        fresh.teacher("T1", {{"101", false}});
        fresh.teacher("T2", {{"201", false}});
        if (c.secondBusyEverywhere) fresh.teacherBusy("T2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        Group& gr = fresh.group("G", c.quantity);
        Subject s = lesson("S", "T1", c.subgroup == Whole ? 3 : 0, 3, 3);
        s.Teacher2 = "T2";
        Subject& added = fresh.add(gr, s);
        fresh.place(c.subgroup, c.subgroup == Whole ? Theory : Practice, gr, added);
        const Row& row = fresh.tables.at("G").Table[0];
        // For the whole group half B is the one that shows the second teacher; subgroup A's
        // practice can be seen only in its own half.
        const std::size_t half = c.subgroup == Whole ? 1 : 0;
        EXPECT_EQ(!row.Subject[half].empty(), c.placed) << c.what;
        EXPECT_EQ(row.Teacher[half], c.teacherB) << c.what;
        EXPECT_EQ(row.Cabinet[half], c.roomB) << c.what;
        // Reservations are compared only for lessons that were placed, so secondReserved is not
        // read in the two blocked cases.
        if (c.placed) {
            EXPECT_EQ(row.Teacher[0], "T1") << c.what;
            EXPECT_EQ(row.Cabinet[0], "101") << c.what;
            EXPECT_TRUE(fresh.g.Reserved.Teachers.at("T1")[0]) << c.what;
            EXPECT_TRUE(fresh.g.Reserved.Cabinets.at("101")[0]) << c.what;
            const auto& t2 = fresh.g.Reserved.Teachers;
            // T2 may have no reservation record when it was not booked, and at() would throw, so
            // contains() has to come first.
            EXPECT_EQ(t2.contains("T2") && t2.at("T2")[0], c.secondReserved) << c.what;
            const auto& rooms = fresh.g.Reserved.Cabinets;
            EXPECT_EQ(rooms.contains("201") && rooms.at("201")[0], c.secondReserved) << c.what;
        }
    }
}

// The two halves of a double-staffed lesson sit in two rooms at once, so Teacher2's room is the
// next suitable free one after the room Teacher was given for the same slot.
TEST_F(Placement, DoubleStaffedLessonNeedsASecondRoom) {
    const struct {
        const char* what;
        std::vector<Cabinet> firstRooms, secondRooms, pool;
        std::vector<std::string> heldInSlot0;
        Slots expected;  // the whole group's lessons
        const char* roomB;
    } cases[] = {
        {"shared own room: the second teacher's next room", {{"205", false}}, {{"205", false}, {"206", false}}, {},
         {}, {0, 1, 2}, "206"},
        {"shared own room and nothing else: never placed", {{"205", false}}, {{"205", false}}, {}, {}, {}, ""},
        {"only one suitable room free in slot 0: not placed there", {{"205", false}}, {{"205", false}, {"206", false}},
         {}, {"206"}, {1, 2, 3}, "206"},
        {"the pool gives the second room", {{"205", false}}, {{"205", false}}, {{"P", false}}, {}, {0, 1, 2}, "P"},
        {"the first teacher takes the pool's first room, the second the next", {}, {}, {{"P1", false}, {"P2", false}},
         {}, {0, 1, 2}, "P2"},
    };
    for (const auto& c : cases) {
        Desk d;
        (*d.g.Teachers)["T1"] = Teacher{"T1", c.firstRooms};
        (*d.g.Teachers)["T2"] = Teacher{"T2", c.secondRooms};
        if (!c.pool.empty()) {
            d.g.Cabinets.emplace();
            for (const Cabinet& room : c.pool) (*d.g.Cabinets)[room.Name] = room;
        }
        // Holding 206 in slot 0 leaves only 205 there, which is one room for two halves. Slot 1 is
        // the first with both rooms free, so the lessons move to 1, 2 and 3.
        for (const std::string& room : c.heldInSlot0) d.g.cabinetToReserved(room)[0] = true;
        Group& gr = d.group("G", 25);
        Subject s = lesson("S", "T1", 5, 0, 5);
        s.Teacher2 = "T2";
        Subject& added = d.add(gr, s);
        d.place(Whole, Theory, gr, added);
        const Schedule& table = d.tables.at("G");
        EXPECT_EQ(slots(table, "S", 0), c.expected) << c.what;
        EXPECT_EQ(slots(table, "S", 1), c.expected) << c.what;
        // The halves have different teachers, so clashes() counts them as two lessons and would
        // report a room that appears in both.
        EXPECT_TRUE(clashes({table}).empty()) << c.what;
        // Slots that fail for want of a second room must not use up theory: three lessons leave 2
        // of 5, and none leaves all 5.
        EXPECT_EQ(added.Lessons.Theory, 5 - c.expected.size()) << c.what;
        for (const std::size_t slot : c.expected) {
            const Row& row = table.Table[slot];
            EXPECT_EQ(row.Teacher[1], "T2") << c.what;
            EXPECT_EQ(row.Cabinet[1], c.roomB) << c.what;
            EXPECT_NE(row.Cabinet[0], row.Cabinet[1]) << c.what;
            const auto& held = d.g.Reserved.Cabinets;
            for (const std::string& room : row.Cabinet)
                EXPECT_TRUE(held.contains(room) && held.at(room)[slot]) << c.what << ": " << room;
        }
    }
}

// A subgroup's practice seats only Teacher, so Teacher2 needs a free room but not another one.
TEST_F(Placement, DoubleStaffedSubgroupPracticeMayCheckTheSameRoom) {
    teacher("T1", {{"205", false}});
    teacher("T2", {{"205", false}});
    Group& gr = group("G", 25);
    Subject s = lesson("S", "T1", 0, 5, 5);
    s.Teacher2 = "T2";
    Subject& added = add(gr, s);
    // With these same two teachers a whole-group lesson could not be placed at all, since 205
    // would have to hold both halves at once.
    place(SubA, Practice, gr, added);
    EXPECT_EQ(slots(tables.at("G"), "S", 0), (Slots{0, 1, 2}));
    EXPECT_EQ(tables.at("G").Table[0].Cabinet[0], "205");
}

// One teacher cannot take both halves in two rooms: a Teacher2 equal to the Teacher places the
// subject exactly as without a Teacher2, whole group and subgroups alike.
TEST_F(Placement, SecondTeacherSameAsTheFirstIsAnOrdinarySubject) {
    const struct {
        Audience subgroup;
        LessonKind subjtype;
    } cases[] = {{Whole, Theory}, {Whole, Practice}, {SubA, Practice}, {SubB, Practice}};
    for (const auto& c : cases) {
        // Runs the same placement with a given second teacher on its own Desk, so that the results
        // for "T1" and for no second teacher can be compared field by field.
        const auto run = [&](const std::string& teacher2) {
            Desk d;
            d.teacher("T1", {{"205", false}});
            Group& gr = d.group("G", 25);
            Subject s = lesson("S", "T1", c.subjtype == Theory ? 5 : 0, 5, 5);
            s.Teacher2 = teacher2;
            // Both names used here, "T1" and the empty one, must give false: a lesson is double
            // only with a second teacher who is someone else.
            EXPECT_EQ(Generator{}.isDoubleLesson(s), !teacher2.empty() && teacher2 != "T1");
            Subject& added = d.add(gr, s);
            d.place(c.subgroup, c.subjtype, gr, added);
            // The Desk and the subject are returned as copies, because the reference points into
            // the local Desk and would dangle once the lambda ends.
            return std::make_pair(d, added);
        };
        const auto [same, sameSubject] = run("T1");
        const auto [plain, plainSubject] = run("");
        const std::string what = "subgroup " + std::to_string(int(c.subgroup)) + ", type " + std::to_string(int(c.subjtype));
        const Schedule& table = same.tables.at("G");
        // Pins the actual rows first; two runs that both placed nothing would also pass the
        // comparisons below.
        EXPECT_EQ(slots(table, "S", c.subgroup == SubB ? 1 : 0), (Slots{0, 1, 2})) << what;
        for (std::size_t r = 0; r < SlotsPerDay; ++r) {
            const Row& row = table.Table[r];
            const Row& expected = plain.tables.at("G").Table[r];
            EXPECT_EQ(row.Subject, expected.Subject) << what << " slot " << r;
            EXPECT_EQ(row.Teacher, expected.Teacher) << what << " slot " << r;
            EXPECT_EQ(row.Cabinet, expected.Cabinet) << what << " slot " << r;
            if (!row.Subject[1].empty()) {
                EXPECT_EQ(row.Teacher[1], "T1") << what;
            }
        }
        EXPECT_EQ(same.g.Reserved.Teachers, plain.g.Reserved.Teachers) << what;
        EXPECT_EQ(same.g.Reserved.Cabinets, plain.g.Reserved.Cabinets) << what;
        EXPECT_EQ(sameSubject.Lessons.Theory, plainSubject.Lessons.Theory) << what;
        EXPECT_EQ(sameSubject.Lessons.Practice.A, plainSubject.Lessons.Practice.A) << what;
        EXPECT_EQ(sameSubject.Lessons.Practice.B, plainSubject.Lessons.Practice.B) << what;
    }
}

TEST_F(Placement, DoubleStaffingNeedsTheGroupAndSubjectInTheMaps) {
    // A group record that is not the generator's own is not double-staffed.
    teacher("T1", {{"101", false}});
    teacher("T2", {{"201", false}});
    // The group has 25 people and T2 is free, which would split the lesson for a group known to
    // the generator. Neither the group nor the subject is put into its maps, so the table has to
    // be added by hand for place() to find it, and T1 keeps both halves.
    Group outside{"Outside", 25, {}};
    tables.emplace("Outside", g.NewSchedule("Outside"));
    Subject s = lesson("S", "T1", 3, 0, 3);
    s.Teacher2 = "T2";
    place(Whole, Theory, outside, s);
    EXPECT_EQ(tables.at("Outside").Table[0].Teacher[1], "T1");
}

TEST_F(Placement, Template) {
    struct Case {
        const char* what;
        Audience subgroup;
        std::vector<std::size_t> templateRows;  // rows where the template has a lesson for "G"
        std::size_t templateSize;  // rows in the template's table
        bool listGroup;
        bool ownHalfRow;  // A already has a lesson in row 0
        Slots expected;  // B's lessons of "S"
    };
    // The case of the half row has an empty template: B joins A's lesson in row 0, but row 1 gets
    // nothing because no template lesson admits it. In the short table row 3 is cut off, so only 1
    // and 2 remain.
    const Case cases[] = {
        {"lessons only where the template's last entry has one", Whole, {4, 5, 6}, 11, true, false, {4, 5, 6}},
        {"a group the template does not list gets nothing", Whole, {0, 1, 2}, 11, false, false, {}},
        {"a half row is completed where the template is empty", SubB, {}, 11, true, true, {0}},
        {"rows beyond a short template table hold no lesson", Whole, {1, 2, 3}, 3, true, false, {1, 2}},
    };
    for (const auto& c : cases) {
        Desk d;
        d.teacher("T", {{"101", false}});
        Group& gr = d.group("G", 25);
        if (c.ownHalfRow) d.occupy("G", 0, 0);
        DayList templt;
        if (c.listGroup) {
            // An earlier entry for the group that would admit every slot.
            Schedule earlier = d.g.NewSchedule("G");
            for (Row& row : earlier.Table) row.Subject = {"P", "P"};
            templt.push_back(earlier);
        }
        Schedule pattern = d.g.NewSchedule(c.listGroup ? "G" : "Other");
        // The rows are filled before the table is cut, since the last case writes row 3 and then
        // shrinks the table to three rows.
        for (std::size_t r : c.templateRows) pattern.Table[r].Subject = {"P", "P"};
        pattern.Table.resize(c.templateSize);
        // Goes in after the earlier entry, because the last entry for the group is the one that
        // counts; in the other order every slot would be admitted.
        templt.push_back(pattern);
        Subject& s = d.add(gr, lesson("S", "T", c.subgroup == Whole ? 10 : 0, 10, 10));
        d.place(c.subgroup, c.subgroup == Whole ? Theory : Practice, gr, s, &templt);
        // Half B is read in all cases, since both the whole group's lessons and subgroup B's
        // practice appear there.
        EXPECT_EQ(slots(d.tables.at("G"), "S", 1), c.expected) << c.what;
    }
}

// The room search asked on its own: the teacher's rooms in order, then the pool; a computer
// subject's practice only in a computer room; and nothing reserved by asking.
TEST_F(Placement, CabinetIsReservedFindsTheFirstSuitableFreeRoom) {
    const struct {
        const char* what;
        const char* teacher;
        std::vector<std::string> heldInSlot2;
        std::uint64_t theory;  // 0: the subject's practice is asked for
        bool reserved;
        const char* cabinet;  // as left by the call; "-" is what it held before
    } cases[] = {
        {"the first own room", "T", {}, 3, false, "101"},
        {"the next own room when the first is held", "T", {"101"}, 3, false, "Lab"},
        {"the pool after the own rooms", "T", {"101", "Lab"}, 3, false, "P"},
        {"every room held", "T", {"101", "Lab", "P"}, 3, true, "-"},
        {"practice passes over a room without computers", "T", {}, 0, false, "Lab"},
        {"a teacher who is not in the map", "Nobody", {}, 3, true, "-"},
    };
    for (const auto& c : cases) {
        Desk d;
        d.teacher("T", {{"101", false}, {"Lab", true}});
        d.g.Cabinets = CabinetMap{{"P", {"P", false}}};
        for (const std::string& room : c.heldInSlot2) d.g.cabinetToReserved(room)[2] = true;
        // Taken after the rooms are held, so the comparison below shows only what the call itself
        // changed.
        const Reserved before = d.g.Reserved;
        Subject s = lesson("S", c.teacher, c.theory, 3, 3);
        s.IsComputer = true;
        std::string cabinet = "-";
        // True means that no room was found, and then the caller's string keeps its "-". The call
        // is not told the kind of lesson: in these cases a theory counter of 0 is what makes the
        // computer rule apply, so 101 is passed over for Lab. A teacher who is not in the map gets
        // nothing, even with the pool room P free.
        EXPECT_EQ(d.g.cabinetIsReserved(SubA, s, c.teacher, 2, cabinet), c.reserved) << c.what;
        EXPECT_EQ(cabinet, c.cabinet) << c.what;
        EXPECT_EQ(d.g.Reserved.Teachers, before.Teachers) << c.what;
        EXPECT_EQ(d.g.Reserved.Cabinets, before.Cabinets) << c.what;
    }
}
