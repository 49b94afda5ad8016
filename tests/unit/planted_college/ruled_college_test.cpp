// Colleges planted with rules of their own hold a complete week that keeps every rule, and the
// check of a week in the lesson form catches each kind of broken rule.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "college_check.hpp"
#include "ruled_college.hpp"

namespace {

using planted::Fault;
using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::PlacedLesson;

std::string describe(const std::vector<planted::Finding>& found) {
    std::string text;
    for (const auto& f : found) text += planted::findingName(f) + ": " + f.text + "\n";
    return text;
}

// The check reports lessons asked and held beside the broken rules, so a week that keeps the rules
// by dropping a lesson does not pass.
TEST(RuledCollege, PlantedWeekKeepsEveryRuleAndHoldsTheWholeLoad) {
    struct Case {
        int groups;
        std::uint64_t seed;
        double tightness;
    };
    for (const Case c : {Case{4, 1, 0.5}, Case{40, 1, 0.5}, Case{40, 2, 1.0}, Case{300, 3, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, seed " << c.seed << ", tightness " << c.tightness);
        const planted::RuledCollege college = planted::ruledCollege(c.groups, c.seed, c.tightness);
        const planted::CollegeCheck check = planted::checkCollegeWeek(college, college.week);
        EXPECT_TRUE(check.broken.empty()) << describe(check.broken);
        EXPECT_EQ(check.held, check.asked);
        // Guards against a college with hardly any load, whose week would be complete too easily:
        // 40 groups must ask for more than 480 lessons.
        EXPECT_GT(check.asked, static_cast<std::size_t>(c.groups) * 12);
        EXPECT_EQ(college.groups.size(), static_cast<std::size_t>(c.groups));
        // Slots 0 to 6 only, and 0 to 3 on Wednesday and Saturday: FET's week of 7 periods.
        for (const PlacedLesson& l : college.week) {
            // Days count from 1 for Monday here, so 3 and 6 are Wednesday and Saturday.
            const int last = l.day == 3 || l.day == 6 ? 3 : 6;
            // Looks at the last slot a lesson covers: two pairs from slot 2 on Wednesday end in 3
            // and pass, while from slot 3 they would end in 4.
            EXPECT_LE(l.slot + l.length - 1, last) << l.group << " " << l.subject;
        }
    }
}

// The shape the benchmarks rely on: a third of the teachers away a whole day, a daily limit for
// every teacher who teaches, days apart and a daily limit for every group, halves and brigades,
// one load row in ten two pairs long.
TEST(RuledCollege, ShapeOfFortyGroups) {
    const planted::RuledCollege college = planted::ruledCollege(40, 1);
    std::map<CollegeKind, std::size_t> kinds;
    // Sets, so that a teacher named by two rules of a kind counts once.
    std::set<std::string> away, limited;
    for (const CollegeRule& r : college.rules) {
        EXPECT_TRUE(r.hard());
        ++kinds[r.kind];
        if (r.kind == CollegeKind::TeacherUnavailable) {
            away.insert(r.teacher);
            // Eleven slots, all on one day, make up the whole day away.
            ASSERT_EQ(r.slots.size(), 11u);
            for (const auto& at : r.slots) EXPECT_EQ(at.day, r.slots.front().day);
        }
        if (r.kind == CollegeKind::TeacherMaxPerDay) {
            limited.insert(r.teacher);
            EXPECT_GE(r.figure, 1u);
            EXPECT_LE(r.figure, 7u);
        }
        if (r.kind == CollegeKind::SubjectDaysApart) {
            EXPECT_EQ(r.figure, 1u);
        }
        if (r.kind == CollegeKind::GroupMaxPerDay) {
            EXPECT_LE(r.figure, 3u);
        }
    }
    // Rounds a third up: 60 teachers give 20, 61 give 21.
    EXPECT_EQ(away.size(), (college.teachers.size() + 2) / 3);
    // A teacher without lessons has no limit, hence three quarters and not the full number; 60
    // teachers need at least 45.
    EXPECT_GE(limited.size(), college.teachers.size() * 3 / 4);
    EXPECT_EQ(kinds[CollegeKind::SubjectDaysApart], 40u);
    EXPECT_EQ(kinds[CollegeKind::GroupMaxPerDay], 40u);

    std::size_t rows = 0, twoPairs = 0, brigades = 0, halves = 0;
    for (const auto& [name, group] : college.groups) {
        rows += group.Subjects.size();
        halves += group.Quantity > 20;
    }
    // Part lessons are load rows beside the groups' subjects, so both go into the total.
    for (const schedule::PartLesson& p : college.partLessons) {
        ++rows;
        twoPairs += p.length == 2;
        // rfind from position 0 can match at the start alone, which makes it a prefix test.
        brigades += p.part.rfind("Б", 0) == 0;
        // A row without a part belongs to the whole group and lasts two pairs; a row for a part
        // lasts one.
        EXPECT_EQ(p.length, p.part.empty() ? 2 : 1) << p.group << " " << p.subject;
    }
    // Whole-number form of a share between 7 and 13 per cent, around the one in ten aimed at: 500
    // rows allow 35 to 65.
    EXPECT_GE(twoPairs * 100, rows * 7) << twoPairs << " of " << rows;
    EXPECT_LE(twoPairs * 100, rows * 13) << twoPairs << " of " << rows;
    EXPECT_EQ(college.divisions.size(), 10u);
    EXPECT_GE(brigades, 20u);
    EXPECT_GE(halves, 10u);
}

TEST(RuledCollege, SameArgumentsSameCollege) {
    // Joins the time, group, part, subject and room of each lesson in the order the week lists
    // them, so the same lessons in another order count as different.
    const auto lessons = [](const planted::RuledCollege& c) {
        std::vector<std::string> out;
        for (const PlacedLesson& l : c.week)
            out.push_back(std::to_string(l.day) + "/" + std::to_string(l.slot) + "/" + l.group + l.part + l.subject + l.room);
        return out;
    };
    const planted::RuledCollege a = planted::ruledCollege(40, 5), b = planted::ruledCollege(40, 5), other = planted::ruledCollege(40, 6);
    EXPECT_EQ(lessons(a), lessons(b));
    EXPECT_NE(lessons(a), lessons(other));
    EXPECT_EQ(a.rules.size(), b.rules.size());
}

// The repair search, given the college's rules, divisions and part lessons, finds a complete week
// from nothing that the check finds nothing broken in (the budget is generous for the sanitizers;
// the search stops once the week is whole and its scores stop improving).
TEST(RuledCollege, RepairSearchPlacesEverythingUnderEveryRule) {
    for (const int groups : {12, 40}) {
        SCOPED_TRACE(testing::Message() << groups << " groups");
        const planted::RuledCollege college = planted::ruledCollege(groups, 4);
        schedule::RepairOptions options;
        options.seed = 4;
        options.budget = std::chrono::milliseconds(30000);
        // Scores are beside the point here: the test asks for a complete week that breaks no rule.
        options.improveSoftScores = false;
        // The search gets the college's own rules, brigades and part rows through these options;
        // the groups and teachers passed to it don't carry them. Without one of them it would plan
        // for fewer demands than the check applies.
        options.collegeRules = college.rules;
        options.divisions = college.divisions;
        options.partLessons = college.partLessons;
        // The planted week is not passed in, so the search can't lean on it.
        schedule::WeekList week = planted::emptyWeek(college.groups);
        const schedule::RepairResult result = schedule::repairWeek(college.groups, college.teachers, {}, week, options);
        // The check reads lessons, which carry a part and a length, so it takes the result's
        // lesson list rather than the week table.
        const planted::CollegeCheck check = planted::checkCollegeWeek(college, result.lessons);
        EXPECT_TRUE(check.broken.empty()) << describe(check.broken);
        EXPECT_EQ(check.held, check.asked);
    }
}

// A small college and a week that keeps every rule, to break one at a time:
// G1 (18 students, not split; a row "Lab2" of two pairs), G2 (25, halves, and brigades Б1–Б3 with
// a row each). T1 has R1, T2 the computer room C1 and R5, T3 R2 and R4, T4 R3 and R2.
struct Small {
    // Holds the loads, staff, divisions and rules. The lessons are kept apart in the member below,
    // as the check takes the two separately; college.week stays unfilled.
    planted::RuledCollege college;
    std::vector<PlacedLesson> week;

    Small() {
        auto& teachers = college.teachers;
        teachers["T1"] = {"T1", {{"R1", false}}};
        teachers["T2"] = {"T2", {{"C1", true}, {"R5", false}}};
        teachers["T3"] = {"T3", {{"R2", false}, {"R4", false}}};
        teachers["T4"] = {"T4", {{"R3", false}, {"R2", false}}};
        // Keeps the derived figures in step with the load: theory 1 and practice 1 give a SaveWeek
        // of 2.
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
        college.groups["G1"] = {"G1", 18, {{"Math", subject("Math", "T1", false, 1, 1)}, {"Hist", subject("Hist", "T3", false, 1, 0)}}};
        college.groups["G2"] = {"G2", 25, {{"Code", subject("Code", "T2", true, 1, 1)}}};
        // Each row asks for one lesson a week; length is the number of pairs it lasts, so Lab2 is
        // one lesson of two pairs.
        const auto part = [](const char* group, const char* part, const char* subject, const char* teacher, int length) {
            schedule::PartLesson p;
            p.group = group;
            p.part = part;
            p.subject = subject;
            p.teacher = teacher;
            p.lessons = 1;
            p.length = length;
            return p;
        };
        college.partLessons = {part("G1", "", "Lab2", "T4", 2), part("G2", "Б1", "Bio", "T3", 1), part("G2", "Б2", "Chem", "T4", 1),
                               part("G2", "Б3", "Phys", "T1", 1)};
        // One division with three parts. Parts of the same division share no students and may have
        // lessons at once; a brigade and a half may share some, so they may not.
        college.divisions = {{"G2", {{"Б1", "Б2", "Б3"}}}};
        const auto rule = [](CollegeKind kind, const char* teacher, const char* group, const char* room, std::uint64_t figure,
                             std::vector<schedule::rules::DaySlot> slots) {
            CollegeRule r;
            r.kind = kind;
            r.teacher = teacher;
            r.group = group;
            r.room = room;
            r.figure = figure;
            r.slots = std::move(slots);
            return r;
        };
        std::vector<schedule::rules::DaySlot> saturday;
        for (int s = 0; s < 11; ++s) saturday.push_back({6, s});
        // Each kind appears once, because rule() returns the first of its kind. A name left empty
        // does not narrow the rule: the last one holds for every group. Some figures sit right at
        // what the week uses: T1 has two lessons and one window on Monday, and T4 teaches on two
        // days, so lowering them by one breaks the rule.
        college.rules = {
            rule(CollegeKind::TeacherUnavailable, "T3", "", "", 0, saturday),
            rule(CollegeKind::GroupUnavailable, "", "G1", "", 0, {{3, 0}}),
            rule(CollegeKind::RoomUnavailable, "", "", "R2", 0, {{4, 0}}),
            rule(CollegeKind::TeacherMaxPerDay, "T1", "", "", 2, {}),
            rule(CollegeKind::TeacherMinPerDay, "T2", "", "", 1, {}),
            rule(CollegeKind::TeacherMaxDays, "T4", "", "", 2, {}),
            rule(CollegeKind::TeacherMaxWindows, "T1", "", "", 1, {}),
            rule(CollegeKind::GroupMaxPerDay, "", "G1", "", 3, {}),
            rule(CollegeKind::SubjectDaysApart, "", "", "", 1, {}),
        };
        // Monday: G1 Math, Hist; G2 Code, then the three brigades at once (T1 has a window at 1).
        lesson(1, 0, "G1", "", "Math", "T1", "R1");
        lesson(1, 1, "G1", "", "Hist", "T3", "R2");
        lesson(1, 1, "G2", "", "Code", "T2", "C1");
        // The three brigades meet in slot 2 with separate teachers and rooms, right after the
        // whole group's Code, so no student of G2 has a gap.
        lesson(1, 2, "G2", "Б1", "Bio", "T3", "R2");
        lesson(1, 2, "G2", "Б2", "Chem", "T4", "R3");
        lesson(1, 2, "G2", "Б3", "Phys", "T1", "R1");
        // Tuesday: G1's two pairs of Lab2, then Math's practice; G2's halves one after the other.
        lesson(2, 0, "G1", "", "Lab2", "T4", "R3", 2);
        // Slot 2, because Lab2 fills slots 0 and 1 on its own.
        lesson(2, 2, "G1", "", "Math", "T1", "R1");
        // Both halves need T2 and the computer room C1, so they can't meet at once.
        lesson(2, 0, "G2", "A", "Code", "T2", "C1");
        lesson(2, 1, "G2", "B", "Code", "T2", "C1");
    }

    // Appends without any check, so a case can put in a lesson that breaks a rule. Appending may
    // move the vector's storage, so a reference from find() must not be used afterwards.
    void lesson(int day, int slot, const char* group, const char* part, const char* subject, const char* teacher, const char* room,
                int length = 1) {
        week.push_back({day, slot, length, group, part, subject, {teacher}, room});
    }
    // The day is part of the key: once a case has moved a lesson, it has to be looked up under its
    // new day. Throws when nothing matches, so a mistyped case doesn't go unnoticed.
    PlacedLesson& find(const char* group, const char* part, const char* subject, int day) {
        for (PlacedLesson& l : week)
            if (l.group == group && l.part == part && l.subject == subject && l.day == day) return l;
        throw std::logic_error(std::string("no lesson ") + group + " " + subject);
    }
    CollegeRule& rule(CollegeKind kind) {
        for (CollegeRule& r : college.rules)
            if (r.kind == kind) return r;
        throw std::logic_error("no rule of that kind");
    }
};

TEST(CollegeCheck, SmallWeekKeepsEveryRule) {
    Small small;
    const planted::CollegeCheck check = planted::checkCollegeWeek(small.college, small.week);
    EXPECT_TRUE(check.broken.empty()) << describe(check.broken);
    // Math 2, Hist 1 and Code 3, its practice being held once for each half, make 6; the four part
    // rows add one each. Lab2 counts once in spite of its two pairs.
    EXPECT_EQ(check.asked, 10u);
    EXPECT_EQ(check.held, 10u);
    // Takes out the last lesson, half B's Code. Held drops to 9, so a half's lesson counts by
    // itself.
    small.week.pop_back();
    EXPECT_EQ(planted::checkCollegeWeek(small.college, small.week).held, 9u);
}

// Each case changes a fresh small college, and the expected fault has to be among the findings;
// further ones are allowed, as a change may break more than one rule.
TEST(CollegeCheck, CatchesEachBrokenRule) {
    struct Case {
        const char* what;
        std::function<void(Small&)> breakIt;
        Fault fault;
        // Set for CollegeRuleBroken, where the fault alone wouldn't tell which rule was caught;
        // left empty, the fault decides.
        std::optional<CollegeKind> kind = std::nullopt;
    };
    // Changes the time and keeps teacher and room, so a case can aim at the clash or closed slot
    // it needs.
    const auto move = [](PlacedLesson& l, int day, int slot) {
        l.day = day;
        l.slot = slot;
    };
    // Some figures behind the rows: Lab2 at Wednesday's slot 3 runs into slot 4, which is closed.
    // T2 has a single lesson on Monday, so a minimum of 2 breaks. Lab2's two pairs and Math make 3
    // on Tuesday, over a limit of 2. Math on Monday and Tuesday lies one day apart, enough for a
    // figure of 1 but not for 2.
    const Case cases[] = {
        {"T3 with G1's Hist in R4 while it teaches Б1", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 1, 2), s.find("G1", "", "Hist", 1).room = "R4"; },
         Fault::TeacherClash},
        {"R2 for Б1's Bio and Б2's Chem at once", [](Small& s) { s.find("G2", "Б2", "Chem", 1).room = "R2"; }, Fault::RoomClash},
        {"G2 A's practice beside the brigades: a half and a brigade share students",
         [&](Small& s) { move(s.find("G2", "A", "Code", 2), 1, 2); }, Fault::StudentClash},
        {"G2's whole-group Code beside Б2", [&](Small& s) { move(s.find("G2", "", "Code", 1), 1, 2); }, Fault::StudentClash},
        {"Hist in Wednesday's slot 4", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 3, 4); }, Fault::ClosedSlot},
        {"Lab2's second pair in Wednesday's break", [&](Small& s) { move(s.find("G1", "", "Lab2", 2), 3, 3); }, Fault::ClosedSlot},
        {"a lesson on Sunday", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 7, 0); }, Fault::ClosedSlot},
        {"Art for G1", [](Small& s) { s.lesson(5, 0, "G1", "", "Art", "T3", "R2"); }, Fault::NoSuchRow},
        {"a brigade of G1, which has none", [](Small& s) { s.find("G1", "", "Hist", 1).part = "Б1"; }, Fault::NoSuchRow},
        {"a lesson of G9", [](Small& s) { s.lesson(5, 0, "G9", "", "Hist", "T3", "R2"); }, Fault::NoSuchRow},
        {"Lab2 as one pair", [](Small& s) { s.find("G1", "", "Lab2", 2).length = 1; }, Fault::WrongLength},
        {"Bio as two pairs", [](Small& s) { s.find("G2", "Б1", "Bio", 1).length = 2; }, Fault::WrongLength},
        {"a second Hist for G1", [](Small& s) { s.lesson(5, 0, "G1", "", "Hist", "T3", "R2"); }, Fault::QuotaExceeded},
        {"Hist taught by T1", [](Small& s) { s.find("G1", "", "Hist", 1).teachers = {"T1"}; }, Fault::NotTheRowsTeacher},
        {"Math in T2's room", [](Small& s) { s.find("G1", "", "Math", 1).room = "C1"; }, Fault::NotTheTeachersRoom},
        {"a lesson without a room", [](Small& s) { s.find("G1", "", "Math", 1).room = ""; }, Fault::NotTheTeachersRoom},
        {"G2 A's computer practice in T2's plain room", [](Small& s) { s.find("G2", "A", "Code", 2).room = "R5"; },
         Fault::ComputerRoomMissed},
        {"G2's Code theory on Wednesday, after its practice", [&](Small& s) { move(s.find("G2", "", "Code", 1), 3, 0); },
         Fault::PracticeBeforeTheory},
        {"G1's Math practice on Monday, with its theory", [&](Small& s) { move(s.find("G1", "", "Math", 2), 1, 2); },
         Fault::PracticeBeforeTheory},
        {"G1's Monday with slot 2 free", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 1, 3); }, Fault::Gap},
        {"Б1's Bio a pair after G2's Code", [&](Small& s) { move(s.find("G2", "Б1", "Bio", 1), 1, 3); }, Fault::Gap},
        {"four pairs for G2 on Monday, which no rule limits", [](Small& s) {
             // Code in slots 0 and 3 fills Monday from 0 to 3, four pairs. G2 has no daily rule of
             // its own, so the limit of three comes from the check itself.
             s.lesson(1, 0, "G2", "", "Code", "T2", "C1");
             s.lesson(1, 3, "G2", "", "Code", "T2", "C1");
         },
         Fault::OverDailyLimit},
        {"four pairs for G1 on Tuesday, its own limit of 4 beside the three of every group", [](Small& s) {
             // Raising G1's own limit to 4 takes that rule out of play, so the check's general
             // limit of three has to catch the day.
             s.rule(CollegeKind::GroupMaxPerDay).figure = 4;
             // Lab2 in slots 0 and 1, Math in 2 and Hist in 3 make four pairs.
             s.lesson(2, 3, "G1", "", "Hist", "T3", "R2");
             // The lookup by day 1 tells the Monday Hist from the one just added on Tuesday.
             s.find("G1", "", "Hist", 1).day = 5;
         },
         Fault::OverDailyLimit},
        {"T3 on Saturday", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 6, 0); }, Fault::CollegeRuleBroken,
         CollegeKind::TeacherUnavailable},
        {"T4 away at Tuesday's slot 1, Lab2's second pair",
         [](Small& s) { s.college.rules.push_back({0, CollegeKind::TeacherUnavailable, 0, "T4", "", "", "", 0, {{2, 1}}}); },
         Fault::CollegeRuleBroken, CollegeKind::TeacherUnavailable},
        {"G1 at Wednesday's slot 0", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 3, 0); }, Fault::CollegeRuleBroken,
         CollegeKind::GroupUnavailable},
        {"R2 at Thursday's slot 0", [&](Small& s) { move(s.find("G1", "", "Hist", 1), 4, 0); }, Fault::CollegeRuleBroken,
         CollegeKind::RoomUnavailable},
        {"T1 at most 1 a day", [](Small& s) { s.rule(CollegeKind::TeacherMaxPerDay).figure = 1; }, Fault::CollegeRuleBroken,
         CollegeKind::TeacherMaxPerDay},
        {"every teacher at most 1 a day", [](Small& s) { s.rule(CollegeKind::TeacherMaxPerDay) = {0, CollegeKind::TeacherMaxPerDay, 0, "", "", "", "", 1, {}}; },
         Fault::CollegeRuleBroken, CollegeKind::TeacherMaxPerDay},
        {"T2 at least 2 on a day it teaches", [](Small& s) { s.rule(CollegeKind::TeacherMinPerDay).figure = 2; },
         Fault::CollegeRuleBroken, CollegeKind::TeacherMinPerDay},
        {"T4 on one day at most", [](Small& s) { s.rule(CollegeKind::TeacherMaxDays).figure = 1; }, Fault::CollegeRuleBroken,
         CollegeKind::TeacherMaxDays},
        {"T1 without windows", [](Small& s) { s.rule(CollegeKind::TeacherMaxWindows).figure = 0; }, Fault::CollegeRuleBroken,
         CollegeKind::TeacherMaxWindows},
        {"G1 at most 2 a day: Lab2's two pairs and Math", [](Small& s) { s.rule(CollegeKind::GroupMaxPerDay).figure = 2; },
         Fault::CollegeRuleBroken, CollegeKind::GroupMaxPerDay},
        {"a brigade's day counts the whole group's pairs",
         [](Small& s) { s.college.rules.push_back({0, CollegeKind::GroupMaxPerDay, 0, "", "G2", "", "", 1, {}}); },
         Fault::CollegeRuleBroken, CollegeKind::GroupMaxPerDay},
        {"G1's Math two days apart", [](Small& s) { s.rule(CollegeKind::SubjectDaysApart).figure = 2; }, Fault::CollegeRuleBroken,
         CollegeKind::SubjectDaysApart},
        {"G2 A's Code practice on the day of its theory",
         [&](Small& s) { move(s.find("G2", "", "Code", 1), 2, 2); },
         Fault::CollegeRuleBroken, CollegeKind::SubjectDaysApart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Small small;
        c.breakIt(small);
        const planted::CollegeCheck check = planted::checkCollegeWeek(small.college, small.week);
        bool seen = false;
        for (const auto& f : check.broken) seen = seen || (f.fault == c.fault && (!c.kind || f.kind == c.kind));
        EXPECT_TRUE(seen) << "expected " << (c.kind ? planted::findingName({c.fault, c.kind, ""}) : planted::faultName(c.fault))
                          << ", found:\n"
                          << describe(check.broken);
    }
}

// Two halves' lessons of one subject on one day share no students: neither a clash nor a breach
// of days apart; two brigades at once neither.
TEST(CollegeCheck, PartsOfOneDivisionShareNoStudents) {
    // The untouched week already has both halves at Code on Tuesday and three brigades in one slot
    // on Monday, with a days-apart rule in force.
    Small small;
    const planted::CollegeCheck check = planted::checkCollegeWeek(small.college, small.week);
    EXPECT_TRUE(check.broken.empty()) << describe(check.broken);
    // The halves at once are fine by their students; only T2 and C1 are then taken twice.
    small.find("G2", "B", "Code", 2).slot = 0;
    // A student clash among the findings would mean that the two halves are taken to share
    // students.
    for (const auto& f : planted::checkCollegeWeek(small.college, small.week).broken)
        EXPECT_TRUE(f.fault == Fault::TeacherClash || f.fault == Fault::RoomClash) << planted::findingName(f) << ": " << f.text;
}

// A double-staffed lesson comes as its two halves at once, each with its teacher and room: one
// whole-group lesson to the check, whose two rooms are both taken.
TEST(CollegeCheck, DoubleStaffedLessonIsTheWholeGroupsOne) {
    Small small;
    schedule::Subject duo;
    duo.Name = "Duo";
    duo.Teacher = "T3";
    // The second teacher makes the row double-staffed; the load is still one theory lesson a week.
    duo.Teacher2 = "T4";
    duo.SaveWeek = 1;
    duo.Lessons.Theory = 1;
    duo.Lessons.Week = {1, 1};
    small.college.groups["G2"].Subjects["Duo"] = duo;
    small.rule(CollegeKind::TeacherMaxDays).figure = 3;  // T4 now teaches on Friday too
    // T3 and T4 teach in the same slot in rooms of their own, R4 and R2, so neither teacher nor
    // room is taken twice.
    small.lesson(5, 0, "G2", "A", "Duo", "T3", "R4");
    small.lesson(5, 0, "G2", "B", "Duo", "T4", "R2");
    const planted::CollegeCheck check = planted::checkCollegeWeek(small.college, small.week);
    EXPECT_TRUE(check.broken.empty()) << describe(check.broken);
    // Ten as before, and one for both Duo entries together.
    EXPECT_EQ(check.held, 11u);

    // G1's Hist moved from Monday to Friday's slot 0: T3 and R2 (the second half's room) taken twice.
    small.find("G1", "", "Hist", 1).day = 5;
    // Looked up under day 5, because the line above has already moved it.
    small.find("G1", "", "Hist", 5).slot = 0;
    std::set<Fault> faults;
    for (const auto& f : planted::checkCollegeWeek(small.college, small.week).broken) faults.insert(f.fault);
    // The set must match exactly, so any further fault fails, unlike in the case table above. The
    // teacher clash comes from half A and the room clash from half B, which shows that joining the
    // halves into one lesson loses neither.
    EXPECT_EQ(faults, (std::set<Fault>{Fault::TeacherClash, Fault::RoomClash})) << describe(planted::checkCollegeWeek(small.college, small.week).broken);
}

}  // namespace
