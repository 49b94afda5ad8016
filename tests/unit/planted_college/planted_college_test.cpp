// Planted colleges hold a complete week that keeps every hard rule, and the week check that says so
// catches each kind of broken rule.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "planted_college.hpp"
#include "week_check.hpp"
#include "week_count.hpp"

namespace {

using planted::Rule;
using schedule::Row;
using schedule::WeekList;

std::string describe(const std::vector<planted::Violation>& found) {
    std::string text;
    for (const auto& v : found) text += std::string(planted::ruleName(v.rule)) + ": " + v.text + "\n";
    return text;
}

// Two results have to hold together: checkWeek finds nothing broken, and the lessons held equal
// the lessons asked. The second shows that no lesson was left out to keep the rules.
TEST(PlantedCollege, WeekKeepsEveryRuleAndHoldsTheWholeLoad) {
    struct Case {
        int groups;
        std::uint64_t seed;
        double tightness;
    };
    for (const Case c : {Case{3, 1, 0.0}, Case{40, 1, 0.5}, Case{40, 7, 1.0}, Case{130, 3, 0.2}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, seed " << c.seed << ", tightness " << c.tightness);
        const planted::College college = planted::plantedCollege(c.groups, c.seed, c.tightness);
        planted::CheckOptions fetModel;
        // Off by default; switched on, the check also refuses two lessons of a subject on one day,
        // which the planted week has to avoid as well.
        fetModel.subjectOnceADay = true;
        const auto found = planted::checkWeek(college.groups, college.teachers, college.week, fetModel);
        EXPECT_TRUE(found.empty()) << describe(found);
        EXPECT_EQ(planted::lessonsHeld(college.week), planted::lessonsAsked(college.groups));
        // Fatal, because the loops below index days 0 to 6 and would read past a shorter week.
        ASSERT_EQ(college.week.size(), 7u);
        EXPECT_EQ(college.groups.size(), static_cast<std::size_t>(c.groups));
        // FET has seven periods and a break over 4 and 5 on Wednesday and Saturday; the planted week
        // also keeps its Wednesday and Saturday blocks clear of the break.
        for (std::size_t d = 0; d < 7; ++d)
            for (const schedule::Schedule& table : college.week[d])
                for (std::size_t r = 0; r < table.Table.size(); ++r) {
                    const bool lesson = !table.Table[r].Subject[0].empty() || !table.Table[r].Subject[1].empty();
                    // Day 0 is Monday, so 2 and 5 are Wednesday and Saturday, with slot 3 as their
                    // last. Slot 4 on Wednesday fails while slot 6 on Monday passes. The 0 for
                    // Sunday decides nothing, as the next line refuses any lesson on day 6.
                    const std::size_t last = d == 2 || d == 5 ? 3 : d == 6 ? 0 : 6;
                    EXPECT_FALSE(lesson && (r > last || d == 6)) << table.Group << " day " << d << " slot " << r;
                }
    }
}

// Equal arguments have to give an equal week, slot by slot, and another seed a different one. A
// hidden source of chance in the generator, such as a clock, would break the first.
TEST(PlantedCollege, SameArgumentsSameCollege) {
    const planted::College a = planted::plantedCollege(40, 5, 0.5);
    const planted::College b = planted::plantedCollege(40, 5, 0.5);
    const planted::College other = planted::plantedCollege(40, 6, 0.5);
    // Flattens the week in the order of days, tables and slots, so a lesson moved to another slot
    // changes the result.
    const auto rows = [](const WeekList& week) {
        std::vector<std::string> out;
        for (const auto& day : week)
            for (const auto& t : day)
                for (const Row& r : t.Table) out.push_back(r.Subject[0] + r.Teacher[0] + r.Cabinet[0] + r.Subject[1] + r.Teacher[1] + r.Cabinet[1]);
        return out;
    };
    EXPECT_EQ(rows(a.week), rows(b.week));
    EXPECT_NE(rows(a.week), rows(other.week));
    EXPECT_EQ(planted::lessonsAsked(a.groups), planted::lessonsAsked(b.groups));
}

// 40 groups at tightness 0: 60 teachers, one room each, two to a room, a third computer rooms whose
// teachers teach the computer subjects; about half the groups split; 11 subjects at most a group.
TEST(PlantedCollege, ShapeOfFortyGroups) {
    const planted::College college = planted::plantedCollege(40, 2, 0.0);
    EXPECT_EQ(college.teachers.size(), 60u);
    std::map<std::string, int> teachersOfRoom;
    std::map<std::string, bool> computerRoom;
    for (const auto& [name, teacher] : college.teachers) {
        // Fatal, since Cabinets[0] is read next and the count of rooms looks at no other cabinet.
        ASSERT_EQ(teacher.Cabinets.size(), 1u) << name;
        ++teachersOfRoom[teacher.Cabinets[0].Name];
        computerRoom[teacher.Cabinets[0].Name] = teacher.Cabinets[0].IsComputer;
    }
    // 60 teachers at two to a room make 30 rooms, and a third of those, 10, have computers.
    EXPECT_EQ(teachersOfRoom.size(), 30u);
    for (const auto& [room, n] : teachersOfRoom) EXPECT_EQ(n, 2) << room;
    int computers = 0;
    for (const auto& [room, computer] : computerRoom) computers += computer;
    EXPECT_EQ(computers, 10);

    int split = 0;
    double perHalf = 0;
    for (const auto& [name, group] : college.groups) {
        EXPECT_GE(group.Quantity, 15u);
        EXPECT_LE(group.Quantity, 28u);
        split += group.Quantity > 20;
        EXPECT_LE(group.Subjects.size(), 11u);
        for (const auto& [subjectName, subject] : group.Subjects) {
            // Throws for a teacher missing from the map, so a subject that points at nobody fails
            // the test.
            const schedule::Teacher& teacher = college.teachers.at(subject.Teacher);
            EXPECT_EQ(subject.IsComputer, teacher.Cabinets[0].IsComputer) << name << " " << subjectName;
            // SaveWeek counts what one half attends in a week: theory plus its own practice.
            // Practice is equal for both halves, so both weekly figures match SaveWeek.
            EXPECT_EQ(subject.SaveWeek, subject.Lessons.Theory + subject.Lessons.Practice.A);
            EXPECT_EQ(subject.Lessons.Practice.A, subject.Lessons.Practice.B);
            EXPECT_EQ(subject.Lessons.Week.A, subject.SaveWeek);
            EXPECT_EQ(subject.Lessons.Week.B, subject.SaveWeek);
            perHalf += static_cast<double>(subject.SaveWeek);
        }
    }
    // Half of 40 would be 20; the range leaves room for chance in the group sizes.
    EXPECT_GE(split, 12);
    EXPECT_LE(split, 32);
    // The sum runs over all 40 groups, so this gives the mean weekly lessons of a half; the number
    // must follow the group count passed above.
    perHalf /= 40;
    EXPECT_GT(perHalf, 14.0);
    EXPECT_LE(perHalf, 18.0);
    // Tighter: fewer teachers and rooms for the same kind of load.
    EXPECT_LT(planted::plantedCollege(40, 2, 1.0).teachers.size(), college.teachers.size());
}

// A small college and a week that keeps every rule, to break one rule at a time:
// G1 (18 students, not split) and G2 (25, split); T1 has rooms R1 and R2, T2 the computer room C1
// and R3, T3 shares R1.
struct Small {
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;
    WeekList week;

    Small() {
        teachers["T1"] = {"T1", {{"R1", false}, {"R2", false}}};
        teachers["T2"] = {"T2", {{"C1", true}, {"R3", false}}};
        teachers["T3"] = {"T3", {{"R1", false}}};
        // Fills the derived figures along with the load, so they agree: theory 1 and practice 1
        // give a SaveWeek of 2, and 2 for each half.
        const auto subject = [](const char* name, const char* teacher, bool computer, std::uint64_t theory, std::uint64_t practice) {
            schedule::Subject s;
            s.Name = name;
            s.Teacher = teacher;
            s.IsComputer = computer;
            s.SaveWeek = theory + practice;
            s.Lessons.Theory = theory;
            s.Lessons.Practice = {practice, practice};
            s.Lessons.Week = {s.SaveWeek, s.SaveWeek};
            return s;
        };
        groups["G1"] = {"G1", 18, {{"Math", subject("Math", "T1", false, 1, 1)}, {"Code", subject("Code", "T2", true, 0, 1)},
                                   {"Hist", subject("Hist", "T3", false, 1, 0)}}};
        groups["G2"] = {"G2", 25, {{"Math", subject("Math", "T1", false, 1, 1)}, {"Code", subject("Code", "T2", true, 1, 1)}}};
        week.resize(7);
        // Each day gets an empty table for both groups, so row() finds one wherever a case puts a
        // lesson. The day value counts from Sunday: index 0 becomes 1 for Monday, and index 6
        // becomes 0.
        for (std::size_t d = 0; d < 7; ++d)
            for (const char* g : {"G1", "G2"})
                week[d].push_back({static_cast<schedule::DayType>(d < 6 ? d + 1 : 0), g, std::vector<Row>(schedule::SlotsPerDay)});
        // Monday holds the theory, with R1 used by T1, T3 and T1 again in slots 0 to 2. Practice
        // in the same subjects waits for Tuesday, as it may not share a day with its theory.
        whole(0, "G1", 0, "Math", "T1", "R1");
        whole(0, "G1", 1, "Hist", "T3", "R1");
        whole(0, "G2", 1, "Code", "T2", "C1");
        whole(0, "G2", 2, "Math", "T1", "R1");
        whole(1, "G1", 0, "Math", "T1", "R1");
        whole(1, "G1", 1, "Code", "T2", "C1");
        // The halves swap subjects between slots 2 and 3: A has Code while B has Math. T1, T2 and
        // their rooms are thus used once in each slot.
        half(1, "G2", 2, 0, "Code", "T2", "C1");
        half(1, "G2", 2, 1, "Math", "T1", "R1");
        half(1, "G2", 3, 0, "Math", "T1", "R1");
        half(1, "G2", 3, 1, "Code", "T2", "C1");
    }

    // Returns a reference into the week, so writing through it changes the fixture. The first
    // table with the group's name wins; a slot past the end or an unknown group throws.
    Row& row(std::size_t day, const std::string& group, std::size_t slot) {
        for (auto& t : week[day])
            if (t.Group == group) return t.Table.at(slot);
        throw std::logic_error("no group " + group);
    }
    void half(std::size_t day, const std::string& group, std::size_t slot, std::size_t h, const char* s, const char* t, const char* c) {
        Row& r = row(day, group, slot);
        r.Subject[h] = s;
        r.Teacher[h] = t;
        r.Cabinet[h] = c;
    }
    // A lesson of the whole group is the same entry in both halves, while half() alone leaves the
    // other half as it was.
    void whole(std::size_t day, const std::string& group, std::size_t slot, const char* s, const char* t, const char* c) {
        half(day, group, slot, 0, s, t, c);
        half(day, group, slot, 1, s, t, c);
    }
    void clear(std::size_t day, const std::string& group, std::size_t slot) { row(day, group, slot) = Row{}; }
};

TEST(WeekCheck, SmallWeekKeepsEveryRule) {
    Small small;
    planted::CheckOptions strict;
    strict.subjectOnceADay = true;
    const auto found = planted::checkWeek(small.groups, small.teachers, small.week, strict);
    EXPECT_TRUE(found.empty()) << describe(found);
    EXPECT_EQ(planted::lessonsHeld(small.week), planted::lessonsAsked(small.groups));
    // G1 has 4: two Math, one Code, one Hist. G2 has 6: two theory lessons for all, and two
    // practices held once for each half.
    EXPECT_EQ(planted::lessonsAsked(small.groups), 10u);
}

// Each case breaks a fresh college, and the expected rule has to be among the violations. Others
// may turn up too, since one change can break several rules.
TEST(WeekCheck, CatchesEachBrokenRule) {
    struct Case {
        const char* what;
        std::function<void(Small&)> breakIt;
        Rule expected;
    };
    const Case cases[] = {
        {"T1 with both groups at once, in two of its rooms",
         [](Small& s) {
             // G2's Math goes to slot 0, where T1 already teaches G1. R2 instead of R1 keeps the
             // rooms apart, so the clash is the teacher's alone.
             s.clear(0, "G2", 2);
             s.whole(0, "G2", 0, "Math", "T1", "R2");
         },
         Rule::TeacherClash},
        {"R1 for T3 and T1 at once",
         [](Small& s) {
             // G2's two lessons change places, which brings T1 to R1 in slot 1 while T3 has G1
             // there.
             s.whole(0, "G2", 1, "Math", "T1", "R1");
             s.whole(0, "G2", 2, "Code", "T2", "C1");
         },
         Rule::RoomClash},
        {"G1 listed twice on Monday", [](Small& s) { s.week[0].push_back(s.week[0][0]); }, Rule::SubgroupClash},
        {"four lessons for G2 A on Tuesday",
         [](Small& s) {
             // Tuesday then has slots 1 to 4 filled for half A but 1 to 3 for B, so the count has
             // to be kept by half.
             s.whole(1, "G2", 1, "Code", "T3", "R1");
             s.half(1, "G2", 4, 0, "Code", "T2", "C1");
         },
         Rule::MoreThanThree},
        {"G1's Monday with slot 2 empty",
         [](Small& s) {
             s.clear(0, "G1", 1);
             s.whole(0, "G1", 3, "Hist", "T3", "R1");
         },
         Rule::Gap},
        {"a lesson in Wednesday's slot 4", [](Small& s) { s.whole(2, "G1", 4, "Hist", "T3", "R1"); }, Rule::ForbiddenSlot},
        {"a lesson in Monday's slot 7",
         [](Small& s) {
             // Monday is emptied first, so the lone lesson leaves no gap. Slot 7 exists in the
             // table but lies past the last allowed one, 6.
             s.clear(0, "G1", 0);
             s.clear(0, "G1", 1);
             s.whole(0, "G1", 7, "Math", "T1", "R1");
         },
         Rule::ForbiddenSlot},
        {"a lesson on Sunday", [](Small& s) { s.whole(6, "G1", 0, "Hist", "T3", "R1"); }, Rule::ForbiddenSlot},
        {"G2's Math theory on Wednesday, after its practice",
         [](Small& s) {
             s.clear(0, "G2", 2);
             s.whole(2, "G2", 0, "Math", "T1", "R1");
         },
         Rule::PracticeBeforeTheoryEnds},
        {"G1's Math practice on the day of its theory",
         [](Small& s) {
             // Math's practice goes to Monday's slot 2, after the theory in slot 0: a later slot
             // of the same day is not enough. T1 is with G2 at that time, so a teacher clash comes
             // with it.
             s.clear(1, "G1", 0);
             s.clear(1, "G1", 1);
             s.whole(1, "G1", 0, "Code", "T2", "C1");
             s.whole(0, "G1", 2, "Math", "T1", "R2");
         },
         Rule::PracticeBeforeTheoryEnds},
        {"G1's Code practice in T2's plain room", [](Small& s) { s.whole(1, "G1", 1, "Code", "T2", "R3"); },
         Rule::ComputerPracticeOutside},
        {"G2 B's Code practice in T2's plain room", [](Small& s) { s.half(1, "G2", 3, 1, "Code", "T2", "R3"); },
         Rule::ComputerPracticeOutside},
        {"T1 in T2's room", [](Small& s) { s.whole(0, "G1", 0, "Math", "T1", "C1"); }, Rule::NotTheTeachersRoom},
        {"a second Hist for G1", [](Small& s) { s.whole(2, "G1", 0, "Hist", "T3", "R1"); }, Rule::QuotaExceeded},
        {"a third Math practice for G2 A", [](Small& s) { s.half(2, "G2", 0, 0, "Math", "T1", "R1"); }, Rule::QuotaExceeded},
        {"Art for G1", [](Small& s) { s.whole(2, "G1", 0, "Art", "T3", "R1"); }, Rule::UnknownSubject},
        {"a lesson of G9", [](Small& s) { s.week[2].push_back({3, "G9", std::vector<Row>(schedule::SlotsPerDay)}); s.week[2].back().Table[0].Subject[0] = "Math"; },
         Rule::UnknownGroup},
        {"G1's Hist taught by T1", [](Small& s) { s.whole(0, "G1", 1, "Hist", "T1", "R1"); }, Rule::NotTheSubjectsTeacher},
        {"a subgroup lesson for G1",
         [](Small& s) {
             // Clearing both halves and filling one leaves Hist to half A, though G1's 18 students
             // are not split.
             s.clear(0, "G1", 1);
             s.half(0, "G1", 1, 0, "Hist", "T3", "R1");
         },
         Rule::SubgroupOfUnsplitGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Small small;
        c.breakIt(small);
        const auto found = planted::checkWeek(small.groups, small.teachers, small.week);
        bool seen = false;
        for (const auto& v : found) seen = seen || v.rule == c.expected;
        EXPECT_TRUE(seen) << "expected " << planted::ruleName(c.expected) << ", found:\n" << describe(found);
    }
}

// Two lessons of a subject on a day break FET's model only, not a hard rule of the placement.
TEST(WeekCheck, SubjectTwiceADayOnlyWhenAsked) {
    Small small;
    // Theory, SaveWeek and the weekly figures rise together, so the second Hist is within the
    // quota and the once-a-day rule alone can object.
    small.groups["G1"].Subjects["Hist"].Lessons.Theory = 2;
    small.groups["G1"].Subjects["Hist"].SaveWeek = 2;
    small.groups["G1"].Subjects["Hist"].Lessons.Week = {2, 2};
    small.whole(0, "G1", 2, "Hist", "T3", "R1");
    small.whole(0, "G2", 2, "Math", "T1", "R2");  // R1 is T3's then
    EXPECT_TRUE(planted::checkWeek(small.groups, small.teachers, small.week).empty())
        << describe(planted::checkWeek(small.groups, small.teachers, small.week));
    planted::CheckOptions strict;
    strict.subjectOnceADay = true;
    const auto found = planted::checkWeek(small.groups, small.teachers, small.week, strict);
    // Fatal before found[0] is read. The count of one also shows that the strict option adds this
    // finding and nothing else.
    ASSERT_EQ(found.size(), 1u) << describe(found);
    EXPECT_EQ(found[0].rule, Rule::SubjectTwiceADay);
}

}  // namespace
