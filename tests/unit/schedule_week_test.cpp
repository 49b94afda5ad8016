// Whole weeks of a generated mid-size college and of the sample input files, checked for the
// properties every timetable must have, over several seeded runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "schedule/formats/json_form.hpp"
#include "schedule/formats/readers.hpp"
#include "schedule/generator.hpp"

using namespace schedule;

namespace {

// A college with the awkward cases mixed in: groups around the split size, shared and
// computer rooms, double staffing, teachers without rooms, unknown teachers, subjects without
// quota, and sometimes a shared pool of rooms.
Generator makeCollege(std::uint64_t seed, int groups) {
    // The college draws from its own engine, so it depends only on seed and groups and not on what
    // random::seed set for the generator.
    std::mt19937_64 rng(seed);
    const auto pick = [&](std::uint64_t n) { return rng() % n; };

    TeacherMap teachers;
    // 80 groups give 160 / 3 + 2 = 55 teachers. The added 2 keeps the count above zero, which pick
    // needs because it divides by it.
    const int teacherCount = groups * 2 / 3 + 2;
    for (int t = 0; t < teacherCount; ++t) {
        Teacher teacher{"Преподаватель " + std::to_string(t), {}};
        if (t % 11 != 7) {
            // Every fifth teacher shares the previous teacher's first room.
            const int owner = t % 5 == 0 && t > 0 ? t - 1 : t;
            // The computer flag comes from owner, not t, so a shared room has one answer: teachers
            // 4 and 5 both list R4a as an ordinary room. With t the two entries could disagree,
            // and checkRun's room table would keep whichever came last.
            teacher.Cabinets.push_back({"R" + std::to_string(owner) + "a", owner % 3 == 0});
            teacher.Cabinets.push_back({"R" + std::to_string(t) + "b", t % 4 == 1});
        }
        teachers[teacher.Name] = teacher;
    }
    const auto someTeacher = [&] { return "Преподаватель " + std::to_string(pick(teacherCount)); };

    GroupMap map;
    for (int i = 0; i < groups; ++i) {
        // Quantity runs from 15 to 30, on both sides of the limit of 20 above which checkRun
        // accepts split halves and a second teacher.
        Group group{"Группа " + std::to_string(i), 15 + pick(16), {}};
        const int subjects = 6 + static_cast<int>(pick(7));
        for (int j = 0; j < subjects; ++j) {
            Subject s;
            s.Name = "Предмет " + std::to_string(j);
            s.Teacher = pick(25) == 0 ? "Nobody" : someTeacher();
            if (pick(5) == 0) s.Teacher2 = someTeacher();
            s.IsComputer = pick(4) == 0;
            s.SaveWeek = pick(12) == 0 ? 0 : 1 + pick(4);
            const std::uint64_t practice = pick(9);
            // Both halves start with the same practice count, and the weekly counters start full
            // at SaveWeek. That may be 0, and then the subject must not be placed at all.
            s.Lessons = {pick(7), {practice, practice}, {s.SaveWeek, s.SaveWeek}};
            group.Subjects[s.Name] = s;
        }
        map[group.Name] = group;
    }

    Generator g = NewGenerator(std::move(map), std::move(teachers));
    // Even seeds add the shared pool and odd seeds leave Cabinets as NewGenerator made it, so
    // consecutive seeds cover both.
    if (seed % 2 == 0) g.Cabinets = CabinetMap{{"Pool-1", {"Pool-1", false}}, {"Pool-Lab", {"Pool-Lab", true}}};
    return g;
}

struct Start {
    std::uint64_t theory, practiceA, practiceB;
};

// Generates `days` days and checks each against the rules; answers how many lessons were placed.
std::size_t checkRun(Generator& g, int days) {
    // Room name to computer flag, from the teachers' rooms and the pool together. The practice
    // check looks rooms up with at(), so a room that neither lists throws and fails the test.
    std::map<std::string, bool> computerRoom;
    if (g.Teachers)
        for (const auto& [name, t] : *g.Teachers)
            for (const Cabinet& c : t.Cabinets) computerRoom[c.Name] = c.IsComputer;
    if (g.Cabinets)
        for (const auto& [name, c] : *g.Cabinets) computerRoom[c.Name] = c.IsComputer;

    std::map<std::pair<std::string, std::string>, Start> start;
    // Keyed by group and subject: the first tally covers the whole run for the final count, the
    // second is cleared after each Sunday.
    std::map<std::pair<std::string, std::string>, Subgroup> placedTotal, placedThisWeek;
    const std::size_t groupCount = g.Groups ? g.Groups->size() : 0;
    if (g.Groups)
        for (const auto& [gn, group] : *g.Groups)
            for (const auto& [sn, s] : group.Subjects)
                start[{gn, sn}] = {s.Lessons.Theory, s.Lessons.Practice.A, s.Lessons.Practice.B};

    std::size_t lessons = 0;
    for (int n = 0; n < days; ++n) {
        // Read before Generate, which moves g.Day on to the next day.
        const DayType day = g.Day;
        std::map<std::pair<std::string, std::string>, std::uint64_t> theoryAtStart;
        for (const auto& [key, s] : start)
            theoryAtStart[key] = g.Groups->at(key.first).Subjects.at(key.second).Lessons.Theory;

        const DayList list = g.Generate();
        EXPECT_EQ(g.Day, (day + 1) % 7);
        EXPECT_EQ(list.size(), groupCount);
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].Group, list[i].Group);

        // Shared by all groups of one day and made anew for the next, so a clash is found across
        // groups but only within the same slot.
        std::set<std::pair<std::size_t, std::string>> teacherInSlot, roomInSlot;
        const auto book = [](auto& used, std::size_t slot, const std::string& name) {
            EXPECT_TRUE(used.insert({slot, name}).second) << name << " twice in slot " << slot;
        };

        for (const Schedule& table : list) {
            const std::string context = "day " + std::to_string(day) + " group " + table.Group;
            EXPECT_EQ(table.Day, day) << context;
            EXPECT_EQ(table.Table.size(), SlotsPerDay) << context;
            const Group& group = g.Groups->at(table.Group);
            std::size_t countA = 0, countB = 0;
            for (std::size_t r = 0; r < table.Table.size(); ++r) {
                const Row& row = table.Table[r];
                const bool a = !row.Subject[0].empty(), b = !row.Subject[1].empty();
                countA += a;
                countB += b;
                if (!a && !b) continue;
                if (day == 0) ADD_FAILURE() << context << ": a lesson on Sunday";
                // Days 3 and 6 must leave slots 4 and 5 empty but may use the later ones; the
                // other weekdays may use slots 0 to 6 only.
                if ((day == 3 || day == 6) && (r == 4 || r == 5)) ADD_FAILURE() << context << ": slot " << r;
                if (day != 3 && day != 6 && r >= 7) ADD_FAILURE() << context << ": slot " << r;

                const bool wholeGroup = a && b && row.Subject[0] == row.Subject[1];
                std::set<std::string> teachers, rooms;
                for (std::size_t h = 0; h < 2; ++h) {
                    if (row.Subject[h].empty()) {
                        EXPECT_TRUE(row.Teacher[h].empty() && row.Cabinet[h].empty()) << context;
                        continue;
                    }
                    const Subject& s = group.Subjects.at(row.Subject[h]);
                    // Only the second half of a whole-group lesson shows Teacher2, and only from
                    // 21 people up; at 20 both halves must show Teacher.
                    const bool second = wholeGroup && h == 1 && group.Quantity > 20 && !s.Teacher2.empty();
                    EXPECT_EQ(row.Teacher[h], second ? s.Teacher2 : s.Teacher) << context << " slot " << r;
                    // The halves of a whole-group lesson may share a teacher and a room, so they
                    // are gathered in sets and booked once below. Separate halves are booked right
                    // here, so one teacher for both in the same slot counts as a clash.
                    if (wholeGroup) {
                        teachers.insert(row.Teacher[h]);
                        rooms.insert(row.Cabinet[h]);
                    } else {
                        book(teacherInSlot, r, row.Teacher[h]);
                        book(roomInSlot, r, row.Cabinet[h]);
                    }
                    // Theory may be held in an ordinary room, so the rule applies only when no
                    // theory was left before the day began.
                    if (s.IsComputer && theoryAtStart.at({table.Group, s.Name}) == 0) {
                        EXPECT_TRUE(computerRoom.at(row.Cabinet[h])) << context << " practice of " << s.Name;
                    }
                }
                for (const auto& t : teachers) book(teacherInSlot, r, t);
                for (const auto& c : rooms) book(roomInSlot, r, c);
            }
            lessons += countA + countB;
            // The half with fewer lessons may have at most 3: counts of 4 and 3 pass, 4 and 4
            // fail.
            EXPECT_LE(std::min(countA, countB), 3u) << context;

            for (const auto& [name, s] : group.Subjects) {
                const auto key = std::make_pair(table.Group, name);
                Subgroup placed;
                bool split = false;
                for (const Row& row : table.Table) {
                    placed.A += row.Subject[0] == name;
                    placed.B += row.Subject[1] == name;
                    split |= (row.Subject[0] == name) != (row.Subject[1] == name);
                }
                // Theory left at the start of the day keeps the subject whole for that entire day,
                // even if the day uses up the last of it.
                if (theoryAtStart.at(key) != 0 || group.Quantity <= 20) {
                    EXPECT_FALSE(split) << context << " " << name << ": a whole-group subject split";
                }
                placedTotal[key].A += placed.A;
                placedTotal[key].B += placed.B;
                placedThisWeek[key].A += placed.A;
                placedThisWeek[key].B += placed.B;
                EXPECT_LE(placedThisWeek[key].A, s.SaveWeek) << context << " " << name;
                EXPECT_LE(placedThisWeek[key].B, s.SaveWeek) << context << " " << name;
                EXPECT_LE(s.Lessons.Week.A, s.SaveWeek) << context << " " << name;
                EXPECT_LE(s.Lessons.Week.B, s.SaveWeek) << context << " " << name;
                // Sunday ends the week: the quota must be back at SaveWeek, and the tally restarts
                // so that Monday counts from zero.
                if (day == 0) {
                    EXPECT_EQ(s.Lessons.Week.A, s.SaveWeek);
                    EXPECT_EQ(s.Lessons.Week.B, s.SaveWeek);
                    placedThisWeek[key] = {};
                }
            }
        }
    }

    // Every placed lesson took exactly one from the counters, and none wrapped below zero.
    for (const auto& [key, was] : start) {
        const Lessons& now = g.Groups->at(key.first).Subjects.at(key.second).Lessons;
        // The counters are unsigned, so taking one from zero would wrap to a huge number and break
        // these bounds.
        EXPECT_LE(now.Theory, was.theory);
        EXPECT_LE(now.Practice.A, was.practiceA);
        EXPECT_LE(now.Practice.B, was.practiceB);
        const std::string context = key.first + " " + key.second;
        // A theory lesson counts for both halves, a practice lesson for its own half only. With
        // theory going from 2 to 0 and practice A from 5 to 3, half A must have 2 + 2 = 4 lessons.
        EXPECT_EQ(placedTotal[key].A, (was.theory - now.Theory) + (was.practiceA - now.Practice.A)) << context;
        EXPECT_EQ(placedTotal[key].B, (was.theory - now.Theory) + (was.practiceB - now.Practice.B)) << context;
    }
    return lessons;
}

}  // namespace

// An empty timetable would break none of the booking rules, so the bound of 1000 shows that
// lessons were really placed.
TEST(Week, GeneratedCollegesKeepEveryRule) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random::seed(seed);
        Generator g = makeCollege(seed, 80);
        // Two weeks and a day: the quotas must come back after Sunday.
        EXPECT_GT(checkRun(g, 15), 1000u);
    }
}

// The college is the same in all runs, seed 1 with 40 groups. Only the generator's random seed
// differs, so a difference in the text comes from its choices.
TEST(Week, SameSeedSameWeek) {
    const auto week = [](std::uint64_t seed) {
        random::seed(seed);
        Generator g = makeCollege(1, 40);
        WeekList days;
        for (int i = 0; i < 7; ++i) days.push_back(g.Generate());
        return weekJSON(days);
    };
    EXPECT_EQ(week(5), week(5));
    EXPECT_NE(week(5), week(6));
}

TEST(Week, SampleInputFiles) {
    random::seed(12);
    auto groups = ReadGroups(TIMETABLE_SOURCE_DIR "/input/groups.json");
    auto teachers = ReadTeachers(TIMETABLE_SOURCE_DIR "/input/teachers.json");
    ASSERT_TRUE(groups);
    ASSERT_TRUE(teachers);
    ASSERT_FALSE(groups->empty());
    ASSERT_FALSE(teachers->empty());
    // The sample names a second teacher by listing a subject twice.
    bool doubled = false;
    for (const auto& [name, group] : *groups)
        for (const auto& [sn, s] : group.Subjects) doubled |= !s.Teacher2.empty();
    EXPECT_TRUE(doubled);

    Generator g = NewGenerator(std::move(groups), std::move(teachers));
    // Taken before checkRun uses up counters and moves the day, so the week below starts from the
    // same state.
    Generator copy = g;
    EXPECT_GT(checkRun(g, 7), 0u);

    WeekList week;
    for (int i = 0; i < 7; ++i) week.push_back(copy.Generate());
    EXPECT_EQ(week.front().front().Day, 1);
    EXPECT_EQ(week.back().front().Day, 0);
    const std::string reply = weekJSON(week);
    EXPECT_EQ(reply.substr(0, 10), R"([[{"Day":1)");
    EXPECT_NE(reply.find(R"(],[{"Day":0)"), std::string::npos);
}
