// Generating whole days: the day cycle, the week boundary, theory before practice, subgroups,
// ordering, tracing and the week template.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "schedule/formats/json_form.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/generator.hpp"
#include "schedule_fixtures.hpp"

using namespace schedule;
using namespace schedule::fixtures;

namespace {

// One teacher "T" with one room, and the given groups.
Generator college(std::initializer_list<Group> groups) {
    GroupMap map;
    for (const Group& g : groups) map[g.Name] = g;
    TeacherMap teachers;
    teachers["T"] = Teacher{"T", {{"101", false}}};
    return NewGenerator(std::move(map), std::move(teachers));
}

Group group(const std::string& name, std::uint64_t quantity, std::initializer_list<Subject> subjects) {
    Group g{name, quantity, {}};
    for (const Subject& s : subjects) g.Subjects[s.Name] = s;
    return g;
}

bool emptyTable(const Schedule& s) {
    if (s.Table.size() != SlotsPerDay) return false;
    for (const Row& row : s.Table)
        for (std::size_t h = 0; h < 2; ++h)
            if (!row.Subject[h].empty() || !row.Teacher[h].empty() || !row.Cabinet[h].empty()) return false;
    return true;
}

const Subject& subjectOf(const Generator& g, const std::string& groupName, const std::string& name) {
    return g.Groups->at(groupName).Subjects.at(name);
}

// How the paired college staffs a subject that draws a second teacher.
enum class Second { None, Same, Partner };

// 24 groups and 16 teachers, the same for a seed whatever the options. Teachers come in pairs (0
// and 1, 2 and 3, ...) with two rooms each; a subject drawn for double staffing gets no Teacher2,
// its own Teacher again, or the teacher's partner. With `pairsShareARoom` the partners' first room
// is one and the same, so both may reach for it in one slot; otherwise no two teachers share a
// room and there is no pool, so a second teacher never competes with the first for a room.
Generator pairedCollege(std::uint64_t seed, Second second, bool pairsShareARoom) {
    std::mt19937_64 rng(seed);
    const auto pick = [&](std::uint64_t n) { return rng() % n; };
    constexpr int teacherCount = 16;
    TeacherMap teachers;
    for (int t = 0; t < teacherCount; ++t) {
        const int first = pairsShareARoom ? t & ~1 : t;
        const std::string name = "T" + std::to_string(t);
        teachers[name] = Teacher{name, {{"R" + std::to_string(first), first % 3 == 0},
                                        {"R" + std::to_string(t) + "x", t % 4 == 1}}};
    }
    GroupMap groups;
    for (int i = 0; i < 24; ++i) {
        Group group{"G" + std::to_string(i), 15 + pick(16), {}};
        const std::uint64_t subjects = 5 + pick(5);
        for (std::uint64_t j = 0; j < subjects; ++j) {
            // One draw per statement: the order of draws must not depend on the compiler.
            const int t = static_cast<int>(pick(teacherCount));
            const bool doubled = pick(3) == 0;
            const std::uint64_t theory = pick(5);
            const std::uint64_t practice = pick(7);
            const std::uint64_t week = 1 + pick(4);
            Subject s = lesson("S" + std::to_string(j), "T" + std::to_string(t), theory, practice, week);
            s.IsComputer = pick(4) == 0;
            if (doubled && second == Second::Same) s.Teacher2 = s.Teacher;
            if (doubled && second == Second::Partner) s.Teacher2 = "T" + std::to_string(t ^ 1);
            group.Subjects[s.Name] = s;
        }
        groups[group.Name] = group;
    }
    return NewGenerator(std::move(groups), std::move(teachers));
}

Generator sampleCollege() {
    return NewGenerator(ReadGroups(TIMETABLE_SOURCE_DIR "/input/groups.json"),
                        ReadTeachers(TIMETABLE_SOURCE_DIR "/input/teachers.json"));
}

// The sample with every Teacher2 set to the subject's Teacher (`same`), or cleared.
Generator sampleCollege(bool same) {
    Generator g = sampleCollege();
    if (g.Groups)
        for (auto& [name, group] : *g.Groups)
            for (auto& [subjectName, s] : group.Subjects) s.Teacher2 = same ? s.Teacher : "";
    return g;
}

// Two weeks from `seed`, Sundays included.
WeekList twoWeeks(Generator g, std::uint64_t seed) {
    random::seed(seed);
    WeekList days;
    for (int i = 0; i < 14; ++i) days.push_back(g.Generate());
    return days;
}

// Whole-group lessons with a second teacher for subgroup B.
std::size_t doubleStaffedLessons(const WeekList& days) {
    std::size_t found = 0;
    for (const DayList& day : days)
        for (const Schedule& table : day)
            for (const Row& row : table.Table)
                found += !row.Subject[0].empty() && row.Subject[0] == row.Subject[1] && row.Teacher[0] != row.Teacher[1];
    return found;
}

}  // namespace

TEST(Generate, DayCyclesMondayToSunday) {
    random::seed(1);
    Generator g = college({group("G", 15, {lesson("S", "T", 50, 0, 50)})});
    EXPECT_EQ(g.Day, 1);
    const DayType expected[] = {1, 2, 3, 4, 5, 6, 0, 1, 2};
    for (const DayType day : expected) {
        ASSERT_EQ(g.Day, day);
        const DayList list = g.Generate();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Day, day);
        EXPECT_EQ(list[0].Group, "G");
        EXPECT_EQ(list[0].Table.size(), SlotsPerDay);
        // Reservations belong to one day only.
        EXPECT_TRUE(g.Reserved.Teachers.empty());
        EXPECT_TRUE(g.Reserved.Cabinets.empty());
    }
}

TEST(Generate, SundayPlacesNothingAndRestoresTheWeeksQuota) {
    random::seed(2);
    Subject s = lesson("S", "T", 40, 7, 3);
    s.Lessons.Week = {0, 1};
    Generator g = college({group("G", 25, {s}), group("H", 10, {lesson("U", "T", 5, 5, 2)})});
    g.Day = 0;
    const DayList sunday = g.Generate();
    ASSERT_EQ(sunday.size(), 2u);
    for (const Schedule& table : sunday) {
        EXPECT_EQ(table.Day, 0);
        EXPECT_TRUE(emptyTable(table)) << table.Group;
    }
    const Subject& after = subjectOf(g, "G", "S");
    EXPECT_EQ(after.Lessons.Week.A, 3u);
    EXPECT_EQ(after.Lessons.Week.B, 3u);
    EXPECT_EQ(after.Lessons.Theory, 40u);
    EXPECT_EQ(after.Lessons.Practice.A, 7u);
    EXPECT_EQ(g.Day, 1);
}

TEST(Generate, WeeklyQuotaHoldsUntilSunday) {
    random::seed(3);
    Generator g = college({group("G", 15, {lesson("S", "T", 100, 0, 4)})});
    std::size_t placed = 0;
    for (int day = 1; day <= 6; ++day) placed += slots(g.Generate()[0], "S", 0).size();
    EXPECT_EQ(placed, 4u);
    EXPECT_EQ(subjectOf(g, "G", "S").Lessons.Week.A, 0u);
    g.Generate();  // Sunday
    EXPECT_EQ(slots(g.Generate()[0], "S", 0).size(), 3u);  // Monday again, up to the daily limit
}

TEST(Generate, TheoryComesBeforePracticeAndPracticeIsSplit) {
    random::seed(4);
    Generator g = college({group("G", 25, {lesson("S", "T", 2, 4, 10)})});

    const Schedule monday = g.Generate()[0];
    EXPECT_EQ(slots(monday, "S", 0), (Slots{0, 1}));
    EXPECT_EQ(slots(monday, "S", 1), (Slots{0, 1}));
    const Subject& s = subjectOf(g, "G", "S");
    EXPECT_EQ(s.Lessons.Theory, 0u);
    EXPECT_EQ(s.Lessons.Practice.A, 4u);  // no practice on the day the theory ran out
    EXPECT_EQ(s.Lessons.Week.A, 8u);
    EXPECT_EQ(s.Lessons.Week.B, 8u);

    // One teacher cannot take both halves at once, so they follow each other.
    const Schedule tuesday = g.Generate()[0];
    const Slots a = slots(tuesday, "S", 0);
    const Slots b = slots(tuesday, "S", 1);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (const std::size_t r : a) EXPECT_TRUE(tuesday.Table[r].Subject[1].empty());
    EXPECT_EQ(s.Lessons.Practice.A, 1u);
    EXPECT_EQ(s.Lessons.Practice.B, 1u);
    EXPECT_EQ(s.Lessons.Week.A, 5u);
    EXPECT_EQ(s.Lessons.Week.B, 5u);
}

TEST(Generate, GroupsSplitAboveTwentyStudents) {
    struct Case {
        std::uint64_t quantity;
        bool split;
    };
    for (const Case c : {Case{20, false}, Case{21, true}, Case{0, false}, Case{35, true}}) {
        std::set<std::size_t> firstSlotOfA;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            random::seed(seed);
            Generator g = college({group("G", c.quantity, {lesson("S", "T", 0, 3, 3)})});
            const Schedule day = g.Generate()[0];
            const Slots a = slots(day, "S", 0);
            const Slots b = slots(day, "S", 1);
            ASSERT_EQ(a.size(), 3u) << c.quantity;
            ASSERT_EQ(b.size(), 3u) << c.quantity;
            EXPECT_EQ(a == b, !c.split) << c.quantity;
            firstSlotOfA.insert(a[0]);
        }
        // A split group's halves go first in random order.
        EXPECT_EQ(firstSlotOfA.size(), c.split ? 2u : 1u) << c.quantity;
    }
}

TEST(Generate, SubjectsWithoutLessonsAreNeverPlaced) {
    random::seed(5);
    Generator g = college({group("G", 25, {lesson("NoWeek", "T", 5, 5, 0), lesson("Nothing", "T", 0, 0, 0),
                                           lesson("Unknown", "Nobody", 5, 5, 5)})});
    for (int day = 0; day < 7; ++day) EXPECT_TRUE(emptyTable(g.Generate()[0]));
}

TEST(Generate, MissingMaps) {
    Generator noGroups = NewGenerator(std::nullopt, TeacherMap{});
    EXPECT_TRUE(noGroups.Generate().empty());
    EXPECT_EQ(noGroups.Day, 2);

    Generator noTeachers = NewGenerator(GroupMap{{"G", group("G", 15, {lesson("S", "T", 5, 5, 5)})}}, std::nullopt);
    const DayList day = noTeachers.Generate();
    ASSERT_EQ(day.size(), 1u);
    EXPECT_TRUE(emptyTable(day[0]));
}

TEST(Generate, DayIsSortedByGroupNameInByteOrder) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        random::seed(seed);
        Generator g = college({group("b", 15, {}), group("\xC3\xA4", 15, {}), group("C", 15, {}), group("a", 15, {}),
                               group("a0", 15, {})});
        std::vector<std::string> order;
        for (const Schedule& s : g.Generate()) order.push_back(s.Group);
        EXPECT_EQ(order, (std::vector<std::string>{"C", "a", "a0", "b", "\xC3\xA4"}));
    }
}

TEST(Generate, DebugTracesEachSubject) {
    random::seed(6);
    Generator g = college({group("G", 15, {lesson("Th", "T", 1, 1, 9), lesson("Pr", "T", 0, 1, 9)}),
                           group("H", 25, {lesson("Pr", "T", 0, 1, 9)})});
    g.Debug = true;
    testing::internal::CaptureStdout();
    g.Generate();
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("G Th : not splited THEORETICAL;\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("G Pr : not splited PRACTICAL;\n"), std::string::npos) << lines;
    const bool aFirst = lines.find("H Pr : splited (A -> B);\n") != std::string::npos;
    const bool bFirst = lines.find("H Pr : splited (B -> A);\n") != std::string::npos;
    EXPECT_NE(aFirst, bFirst) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;

    g.Day = 0;
    testing::internal::CaptureStdout();
    g.Generate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    g.Debug = false;
    testing::internal::CaptureStdout();
    g.Generate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Generate, WeekTemplatePicksTheCurrentDaysEntry) {
    random::seed(7);
    Generator plain = college({group("G", 15, {lesson("S", "T", 10, 0, 10)})});
    Generator g = plain;

    WeekList week(7);
    Schedule monday = g.NewSchedule("G");
    monday.Table[4].Subject = {"P", "P"};
    monday.Table[5].Subject = {"P", ""};
    week[1].push_back(monday);
    EXPECT_EQ(slots(g.Generate(&week)[0], "S", 0), (Slots{4, 5}));
    // Tuesday's entry lists no group: nothing is placed.
    EXPECT_TRUE(emptyTable(g.Generate(&week)[0]));
    // Without a template the same day is free.
    plain.Day = 3;
    EXPECT_EQ(slots(plain.Generate()[0], "S", 0).size(), 3u);
}

TEST(Generate, WeekTemplateWithoutTheDaysEntryPlacesNothing) {
    random::seed(8);
    Generator g = college({group("G", 15, {lesson("S", "T", 10, 0, 10)})});
    Schedule everything = g.NewSchedule("G");
    for (Row& row : everything.Table) row.Subject = {"P", "P"};
    const WeekList shortWeek{{everything}};  // an entry for Sunday only
    const DayList monday = g.Generate(&shortWeek);
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_TRUE(emptyTable(monday[0]));
    EXPECT_EQ(g.Day, 2);
    EXPECT_EQ(subjectOf(g, "G", "S").Lessons.Theory, 10u);
}

TEST(Generate, ListsOfTheMapsHoldEveryRecordOnce) {
    std::optional<GroupMap> none;
    EXPECT_TRUE(getGroups(none).empty());
    std::optional<GroupMap> groups = GroupMap{{"a", group("a", 1, {})}, {"b", group("b", 1, {})}, {"c", group("c", 1, {})}};
    std::set<std::string> seen;
    for (Group* g : getGroups(groups)) {
        EXPECT_EQ(g, &groups->at(g->Name));  // the map's own record, so counters change in place
        seen.insert(g->Name);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Generate keeps the day's reservations in its own form; what the maps hold when the day starts
// binds it all the same, a room is shared by name between a teacher's list and the pool, and the
// maps are empty again afterwards.
TEST(Generate, ReservationsHeldBeforeTheDayBindItsPlacements) {
    const struct {
        const char* what;
        std::vector<std::size_t> teacherBusy;
        std::vector<std::size_t> roomBusy;  // room "101"
        bool pool;                           // "101" and "P" open to every teacher
        Slots expected;
        const char* firstRoom;
    } cases[] = {
        {"nothing held", {}, {}, false, {0, 1, 2}, "101"},
        {"teacher held in slot 0", {0}, {}, true, {1, 2, 3}, "101"},
        {"own room held in slot 0", {}, {0}, false, {1, 2, 3}, "101"},
        {"own room held, pool room free", {}, {0}, true, {0, 1, 2}, "P"},
        {"own room held in slots 0 and 1", {}, {0, 1}, false, {2, 3, 4}, "101"},
    };
    for (const auto& c : cases) {
        random::seed(1);
        Generator g = college({group("G", 15, {lesson("S", "T", 5, 0, 5)})});
        if (c.pool) g.Cabinets = CabinetMap{{"101", {"101", false}}, {"P", {"P", false}}};
        for (const std::size_t slot : c.teacherBusy) g.Reserved.Teachers["T"][slot] = true;
        for (const std::size_t slot : c.roomBusy) g.Reserved.Cabinets["101"][slot] = true;
        const DayList day = g.Generate();
        ASSERT_EQ(day.size(), 1u) << c.what;
        EXPECT_EQ(slots(day[0], "S", 0), c.expected) << c.what;
        EXPECT_EQ(day[0].Table[c.expected[0]].Cabinet[0], c.firstRoom) << c.what;
        EXPECT_TRUE(g.Reserved.Teachers.empty() && g.Reserved.Cabinets.empty()) << c.what;
    }
}

// Rooms are numbered per day by name, but whether a room suits is a property of the record it was
// found in: the same name may be an ordinary room in a teacher's list and a computer room in the
// pool. A teacher with more rooms than the day's numbering expects still gets the right one.
TEST(Generate, RoomsAreJudgedByTheirRecordAndNamedRight) {
    std::vector<Cabinet> many;
    for (int i = 0; i < 40; ++i) many.push_back({"R" + std::to_string(i), i == 39});
    std::vector<std::string> allButLast;
    for (int i = 0; i < 39; ++i) allButLast.push_back("R" + std::to_string(i));
    const struct {
        const char* what;
        std::vector<Cabinet> rooms;
        CabinetMap pool;
        std::vector<std::string> heldAllDay;
        bool computer;  // the subject's practice needs a computer room
        Slots expected;
        const char* room;
    } cases[] = {
        {"computer room only in the pool, under the own room's name", {{"101", false}}, {{"101", {"101", true}}},
         {}, true, {0, 1, 2}, "101"},
        {"no computer room anywhere", {{"101", false}}, {{"P", {"P", false}}}, {}, true, {}, ""},
        {"theory needs no computer room", {{"101", false}}, {}, {}, false, {0, 1, 2}, "101"},
        {"only the fortieth own room is free", many, {}, allButLast, false, {0, 1, 2}, "R39"},
        {"only the fortieth own room has computers", many, {}, {}, true, {0, 1, 2}, "R39"},
    };
    for (const auto& c : cases) {
        random::seed(1);
        Subject s = c.computer ? lesson("S", "T", 0, 5, 5) : lesson("S", "T", 5, 0, 5);
        s.IsComputer = true;
        Generator g = college({group("G", 15, {s})});
        g.Teachers->at("T").Cabinets = c.rooms;
        if (!c.pool.empty()) g.Cabinets = c.pool;
        for (const std::string& room : c.heldAllDay) g.Reserved.Cabinets[room].fill(true);
        const DayList day = g.Generate();
        ASSERT_EQ(day.size(), 1u) << c.what;
        EXPECT_EQ(slots(day[0], "S", 0), c.expected) << c.what;
        for (const std::size_t slot : c.expected) EXPECT_EQ(day[0].Table[slot].Cabinet[0], c.room) << c.what;
        // The counters of the day reach the record: three lessons fewer, or none when nothing was placed.
        const Lessons& left = subjectOf(g, "G", "S").Lessons;
        EXPECT_EQ(c.computer ? left.Practice.A : left.Theory, 5 - c.expected.size()) << c.what;
        EXPECT_EQ(left.Week.A, 5 - c.expected.size()) << c.what;
    }
}

// The checker sees every lesson of a slot across all groups: a double-staffed lesson is two
// lessons, so its two teachers need two rooms. In the sample files both language teachers have
// room 205 and one of them also 206; in the paired college the partners share their first room.
TEST(Generate, NoTeacherOrRoomServesTwoLessonsAtOnce) {
    const struct {
        const char* what;
        Generator (*make)(std::uint64_t seed);
        bool doubleStaffed;  // the weeks hold double-staffed lessons
    } sources[] = {
        {"sample input files", [](std::uint64_t) { return sampleCollege(); }, true},
        {"partners sharing a room", [](std::uint64_t seed) { return pairedCollege(seed, Second::Partner, true); }, true},
        {"partners in rooms of their own", [](std::uint64_t seed) { return pairedCollege(seed, Second::Partner, false); },
         true},
        {"second teacher the same", [](std::uint64_t seed) { return pairedCollege(seed, Second::Same, true); }, false},
    };
    for (const auto& source : sources)
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const WeekList days = twoWeeks(source.make(seed), seed);
            std::size_t lessons = 0;
            for (std::size_t d = 0; d < days.size(); ++d) {
                for (const Schedule& table : days[d])
                    for (const Row& row : table.Table) lessons += !row.Subject[0].empty() + !row.Subject[1].empty();
                const std::vector<std::string> found = clashes(days[d]);
                EXPECT_TRUE(found.empty()) << source.what << ", seed " << seed << ", day " << d << ": " << found.front();
            }
            EXPECT_GT(lessons, 0u) << source.what << ", seed " << seed;
            EXPECT_EQ(doubleStaffedLessons(days) > 0, source.doubleStaffed) << source.what << ", seed " << seed;
        }
}

// Only a second teacher who would share the first one's room changes anything: weeks without one
// are what the generator gave before a second room was required, figure for figure, and a Teacher2
// equal to the Teacher (as the data feed writes every subject) places the subject as an ordinary one.
TEST(Generate, WeeksWithoutACompetingSecondTeacherStayTheSame) {
    const struct {
        std::uint64_t seed;
        std::uint64_t none, partner;  // fingerprints of the weeks' JSON, taken before that change
    } pinned[] = {
        {1, 9728859426227585416ull, 12743653521520345904ull},
        {2, 6645663451789800495ull, 12084077011942083322ull},
        {3, 16344570554942745061ull, 11953961520190422155ull},
    };
    for (const auto& p : pinned) {
        const std::string none = weekJSON(twoWeeks(pairedCollege(p.seed, Second::None, false), p.seed));
        const std::string partner = weekJSON(twoWeeks(pairedCollege(p.seed, Second::Partner, false), p.seed));
        EXPECT_EQ(fingerprint(none), p.none) << "seed " << p.seed;
        EXPECT_EQ(fingerprint(partner), p.partner) << "seed " << p.seed;
        EXPECT_NE(none, partner) << "seed " << p.seed;
    }
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        for (const bool shared : {false, true})
            EXPECT_EQ(weekJSON(twoWeeks(pairedCollege(seed, Second::Same, shared), seed)),
                      weekJSON(twoWeeks(pairedCollege(seed, Second::None, shared), seed)))
                << "seed " << seed << (shared ? ", shared rooms" : "");
        EXPECT_EQ(weekJSON(twoWeeks(sampleCollege(true), seed)), weekJSON(twoWeeks(sampleCollege(false), seed)))
            << "sample, seed " << seed;
    }
}

TEST(Generate, DoubleStaffedLessonNeedsASecondRoom) {
    const struct {
        const char* what;
        std::vector<Cabinet> firstRooms, secondRooms;
        const char* teacher2;
        Slots expected;  // the whole group's lessons
        const char* teacherB;
        const char* roomB;
    } cases[] = {
        {"rooms of their own", {{"205", false}}, {{"206", false}}, "T2", {0, 1, 2}, "T2", "206"},
        {"the shared room is the first teacher's; the second goes on to the next",
         {{"205", false}}, {{"205", false}, {"206", false}}, "T2", {0, 1, 2}, "T2", "206"},
        {"one room between them: no slot has two free", {{"205", false}}, {{"205", false}}, "T2", {}, "", ""},
        {"second teacher the same: an ordinary lesson", {{"205", false}}, {}, "T1", {0, 1, 2}, "T1", "205"},
    };
    for (const auto& c : cases) {
        random::seed(1);
        TeacherMap teachers;
        teachers["T1"] = Teacher{"T1", c.firstRooms};
        teachers["T2"] = Teacher{"T2", c.secondRooms};
        Subject s = lesson("S", "T1", 5, 0, 5);
        s.Teacher2 = c.teacher2;
        Generator g = NewGenerator(GroupMap{{"G", group("G", 25, {s})}}, std::move(teachers));
        const DayList day = g.Generate();
        ASSERT_EQ(day.size(), 1u) << c.what;
        EXPECT_EQ(slots(day[0], "S", 0), c.expected) << c.what;
        EXPECT_EQ(slots(day[0], "S", 1), c.expected) << c.what;
        EXPECT_TRUE(clashes(day).empty()) << c.what;
        EXPECT_EQ(subjectOf(g, "G", "S").Lessons.Theory, 5 - c.expected.size()) << c.what;
        for (const std::size_t slot : c.expected) {
            const Row& row = day[0].Table[slot];
            EXPECT_EQ(row.Teacher[0], "T1") << c.what;
            EXPECT_EQ(row.Cabinet[0], "205") << c.what;
            EXPECT_EQ(row.Teacher[1], c.teacherB) << c.what;
            EXPECT_EQ(row.Cabinet[1], c.roomB) << c.what;
        }
    }
}
