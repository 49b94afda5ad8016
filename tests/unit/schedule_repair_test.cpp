// The repair search on its own terms: it finds a complete week where one exists even from nothing,
// gives the same week for the same seed, names what no complete week can hold as such while placing
// the rest, and scores weeks as its header defines.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "planted_college.hpp"
#include "schedule/generator.hpp"
#include "schedule/repair/search.hpp"
#include "week_check.hpp"
#include "week_count.hpp"

namespace {

using schedule::Audience;
using schedule::LessonKind;

// Seven empty days, as the placement gives them for these groups when it places nothing.
schedule::WeekList emptyWeek(const schedule::GroupMap& groups) {
    schedule::WeekList week(7);
    for (int d = 0; d < 7; ++d)
        for (const auto& [name, group] : groups)
            week[d].push_back({static_cast<schedule::DayType>((d + 1) % 7), name, std::vector<schedule::Row>(schedule::SlotsPerDay)});
    return week;
}

schedule::RepairOptions seeded(std::uint64_t seed) {
    schedule::RepairOptions options;
    options.seed = seed;
    options.budget = std::chrono::milliseconds(20000);  // far beyond need, even under the sanitizers
    return options;
}

TEST(Repair, FindsACompleteWeekFromNothingAndTheSameForTheSameSeed) {
    const planted::College college = planted::plantedCollege(24, 7, 0.5);
    schedule::WeekList first = emptyWeek(college.groups), second = first;
    const schedule::RepairResult a = schedule::repairWeek(college.groups, college.teachers, {}, first, seeded(3));
    EXPECT_EQ(a.placedBefore, 0u);
    EXPECT_EQ(a.moved, 0u) << "nothing stood anywhere before";
    EXPECT_EQ(a.placed, a.asked);
    EXPECT_TRUE(a.unplaced.empty());
    EXPECT_EQ(planted::lessonsHeld(first), a.asked);
    EXPECT_TRUE(planted::checkWeek(college.groups, college.teachers, first).empty());

    const schedule::RepairResult b = schedule::repairWeek(college.groups, college.teachers, {}, second, seeded(3));
    EXPECT_EQ(b.iterations, a.iterations);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t d = 0; d < first.size(); ++d)
        for (std::size_t g = 0; g < first[d].size(); ++g)
            for (std::size_t s = 0; s < schedule::SlotsPerDay; ++s) {
                const schedule::Row &x = first[d][g].Table[s], &y = second[d][g].Table[s];
                ASSERT_TRUE(x.Subject == y.Subject && x.Teacher == y.Teacher && x.Cabinet == y.Cabinet)
                    << "day " << d << ", " << first[d][g].Group << ", slot " << s;
            }
}

// A small college where each fault makes some lessons unplaceable in any week.
struct Fault {
    const char* what;
    int lessons;         // pairs a week of the faulty subject
    bool computer;       // the subject's practice needs computers
    bool computerRoom;   // the teacher's room has them
    int groupsOfTeacher; // groups the same teacher teaches the subject to
    std::string reasonHas;
    std::size_t placed;  // the most any week holds
};

TEST(Repair, NamesWhatNoCompleteWeekCanHoldAndPlacesTheRest) {
    const Fault faults[] = {
        // 48 lessons of one teacher, 46 slots; and on Wednesday and Saturday three groups' runs of at
        // most three cover only 8 of the 9 slots around the break: 4 × 7 + 2 × 8 = 44 of hers.
        {"a teacher with more lessons than the week has slots", 16, false, true, 3, "пар в неделю, а в неделе всего 46 пар", 44 + 6},
        {"a group with more than three lessons a day", 20, false, true, 1, "больше 18 (по три в день) не бывает", 18},
        {"computer practice without a computer room", 4, true, false, 1, "компьютерный класс", 2},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        schedule::GroupMap groups;
        schedule::TeacherMap teachers;
        teachers["Иванова А.С."] = {"Иванова А.С.", {{"101", f.computerRoom}}};
        teachers["Петров Б.В."] = {"Петров Б.В.", {{"102", false}}};
        for (int g = 0; g < f.groupsOfTeacher; ++g) {
            schedule::Group group{"Г-" + std::to_string(g), 18, {}};
            const auto n = static_cast<std::uint64_t>(f.lessons);
            // Theory 0: everything is practice, which a computer subject takes in a computer room.
            group.Subjects["Инф."] = {"Инф.", f.computer, "Иванова А.С.", "", n, {0, {n, n}, {n, n}}};
            group.Subjects["Ист."] = {"Ист.", false, "Петров Б.В.", "", 2, {2, {0, 0}, {2, 2}}};
            groups[group.Name] = group;
        }
        schedule::WeekList week = emptyWeek(groups);
        const schedule::RepairResult r = schedule::repairWeek(groups, teachers, {}, week, seeded(1));
        EXPECT_TRUE(planted::checkWeek(groups, teachers, week).empty());
        EXPECT_EQ(r.placed, f.placed);
        EXPECT_EQ(planted::lessonsHeld(week), f.placed);
        ASSERT_FALSE(r.unplaced.empty());
        std::uint64_t left = 0;
        for (const schedule::Unplaced& u : r.unplaced) {
            left += u.count;
            EXPECT_TRUE(u.impossible) << u.reason;
            EXPECT_NE(u.reason.find(f.reasonHas), std::string::npos) << u.reason;
        }
        EXPECT_EQ(left, r.asked - r.placed);
    }
}

// The search seats every lesson as a saved week is checked (seats.hpp): a lesson of one teacher
// the whole group, a subgroup's practice and each half of a double-staffed lesson half of it; a
// lesson no room of its teacher's seats is left out as impossible, saying how many seats it needs.
TEST(Repair, NeverSeatsALessonInARoomTooSmall) {
    schedule::TeacherMap teachers;
    teachers["Иванова А.С."] = {"Иванова А.С.", {{"101", false, 12}, {"205", false, 13}, {"310", false, 26}}};
    teachers["Егорова С.И."] = {"Егорова С.И.", {{"102", false, 12}, {"206", false, 13}}};
    teachers["Петров Б.В."] = {"Петров Б.В.", {{"103", false, 17}}};
    schedule::GroupMap groups;
    schedule::Group split{"Г-26", 26, {}}, whole{"Г-18", 18, {}};
    split.Subjects["Матем."] = {"Матем.", false, "Иванова А.С.", "", 4, {2, {2, 2}, {4, 4}}};
    split.Subjects["Ин. яз."] = {"Ин. яз.", false, "Иванова А.С.", "Егорова С.И.", 2, {2, {0, 0}, {2, 2}}};
    whole.Subjects["Ист."] = {"Ист.", false, "Петров Б.В.", "", 2, {2, {0, 0}, {2, 2}}};
    groups[split.Name] = split;
    groups[whole.Name] = whole;
    const std::map<std::string, std::uint64_t> seats{{"101", 12}, {"205", 13}, {"310", 26}, {"102", 12}, {"206", 13}, {"103", 17}};
    const std::map<std::string, std::uint64_t> sizes{{"Г-26", 26}, {"Г-18", 18}};

    schedule::WeekList week = emptyWeek(groups);
    const schedule::RepairResult r = schedule::repairWeek(groups, teachers, {}, week, seeded(1));
    EXPECT_TRUE(planted::checkWeek(groups, teachers, week).empty());
    std::size_t held = 0;
    for (const schedule::DayList& day : week)
        for (const schedule::Schedule& table : day)
            for (const schedule::Row& row : table.Table) {
                // A row whose halves are alike is saved as one lesson of the whole group, else as two.
                const bool one = row.Subject[0] == row.Subject[1] && row.Teacher[0] == row.Teacher[1] &&
                                 row.Cabinet[0] == row.Cabinet[1];
                for (std::size_t h = 0; h < (one ? 1u : 2u); ++h) {
                    if (row.Subject[h].empty()) continue;
                    ++held;
                    const std::uint64_t students = one ? sizes.at(table.Group) : (sizes.at(table.Group) + 1) / 2;
                    EXPECT_GE(seats.at(row.Cabinet[h]), students) << table.Group << ": " << row.Subject[h] << " in " << row.Cabinet[h];
                }
            }
    EXPECT_GT(held, 0u);
    EXPECT_EQ(r.placed, r.asked - 2) << "all but the history of Г-18";
    ASSERT_EQ(r.unplaced.size(), 1u);
    EXPECT_EQ(r.unplaced[0].group, "Г-18");
    EXPECT_EQ(r.unplaced[0].count, 2u);
    EXPECT_TRUE(r.unplaced[0].impossible);
    EXPECT_EQ(r.unplaced[0].reason, "у преподавателя Петров Б.В. нет аудитории на 18 мест");
}

// Counters no week can hold (a load row's figures are numbers a client wrote) cost no more than
// a week's worth of lessons: the search places what a week holds and counts the rest as impossible.
TEST(Repair, AsksNoMoreOfTheWeekThanItsSlotsWhateverTheCountersSay) {
    constexpr std::uint64_t absurd = UINT64_MAX;
    schedule::TeacherMap teachers;
    teachers["Иванова А.С."] = {"Иванова А.С.", {{"101", true}}};
    teachers["Петров Б.В."] = {"Петров Б.В.", {{"102", false}}};
    schedule::GroupMap groups;
    for (const auto& [name, students] : {std::pair{"Г-1", 18}, std::pair{"Г-2", 25}}) {
        schedule::Group group{name, static_cast<std::uint64_t>(students), {}};
        group.Subjects["Инф."] = {"Инф.", false, "Иванова А.С.", "", absurd, {absurd, {absurd, absurd}, {absurd, absurd}}};
        group.Subjects["Ист."] = {"Ист.", false, "Петров Б.В.", "", absurd, {0, {absurd, absurd}, {absurd, absurd}}};
        groups[group.Name] = group;
    }
    // From nothing, and from the day-by-day week, which places lessons of a subject the search
    // made no units of (the first subject took the halves' places).
    schedule::Generator generator = schedule::NewGenerator(groups, teachers);
    schedule::WeekList generated;
    for (int day = 0; day < 7; ++day) generated.push_back(generator.Generate());
    for (const bool fromNothing : {true, false}) {
        SCOPED_TRACE(fromNothing ? "from nothing" : "from the day-by-day week");
        schedule::WeekList week = fromNothing ? emptyWeek(groups) : generated;
        const schedule::RepairResult r = schedule::repairWeek(groups, teachers, {}, week, seeded(1));
        if (!fromNothing) {
            EXPECT_GT(r.placedBefore, 0u) << "the search takes over what the placement placed";
        }
        EXPECT_TRUE(planted::checkWeek(groups, teachers, week).empty());
        EXPECT_EQ(r.asked, SIZE_MAX) << "what is asked is counted, up to the largest count";
        EXPECT_GT(r.placed, 0u);
        EXPECT_GE(r.placed, r.placedBefore);
        EXPECT_LE(r.placed, 2u * 2 * 18) << "two groups of at most two halves, three lessons a day";
        ASSERT_FALSE(r.unplaced.empty());
        for (const schedule::Unplaced& u : r.unplaced) {
            EXPECT_GT(u.count, 0u);
            EXPECT_TRUE(u.impossible) << u.group << " " << u.subject << ": " << u.reason;
            EXPECT_NE(u.reason.find("пар в неделю"), std::string::npos) << u.reason;
        }
    }
}

TEST(Repair, SoftScoresCountWindowsCrowdingAndUnevenDays) {
    schedule::GroupMap groups;
    groups["Г"] = {"Г", 25, {}};  // split: both halves count
    schedule::WeekList week = emptyWeek(groups);
    const auto put = [&](int day, int slot, std::size_t half, const char* subject, const char* teacher) {
        schedule::Row& row = week[day - 1][0].Table[slot];
        row.Subject[half] = subject;
        row.Teacher[half] = teacher;
        row.Cabinet[half] = "101";
    };
    // Monday: the whole group at 0 and 2 with one teacher (a window at 1 for her), math twice.
    for (std::size_t h : {0u, 1u}) {
        put(1, 0, h, "Мат.", "Иванова А.С.");
        put(1, 2, h, "Мат.", "Иванова А.С.");
    }
    // Tuesday: subgroup A alone at 0.
    put(2, 0, 0, "Физ.", "Петров Б.В.");
    const schedule::SoftScores s = schedule::softScores(groups, week);
    EXPECT_EQ(s.teacherWindows, 1u);
    EXPECT_EQ(s.crowdedSubjects, 2u);  // one extra math lesson in each half
    EXPECT_EQ(s.dayImbalance, 4u);     // A: 2 on Monday, 0 on Wednesday; B: 2 and 0
}

}  // namespace
