// The repair search held to the one definition of the college's rules: a small college with every
// hard kind at once, halves, a division of three brigades and lessons of two pairs, repaired with
// its options filled, and its lessons judged by schedule::rules::breaches, the evaluator the saved
// week's check, the hand edits and the generation's reply answer by. A disagreement between the
// search and the evaluator shows here as a hard breach in a week the search calls complete.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "schedule/repair/search.hpp"
#include "schedule/rules/college_rules.hpp"

namespace {

using schedule::PartLesson;
using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::DaySlot;
using schedule::rules::PlacedLesson;

CollegeRule rule(CollegeKind kind, std::uint64_t figure = 0) {
    CollegeRule r;
    r.kind = kind;
    r.figure = figure;
    return r;
}

std::vector<DaySlot> wholeDay(int day) {
    std::vector<DaySlot> slots;
    for (int s = 0; s < static_cast<int>(schedule::SlotsPerDay); ++s) slots.push_back({day, s});
    return slots;
}

// Г-1 (24 students: halves A/B, and brigades Б1–Б3 across them), Г-2 and Г-3 of 18; six teachers,
// a room each and two rooms anyone may take. Every hard kind is there, each where the week could
// break it: the teachers and groups have enough lessons for the limits to bite.
struct College {
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;
    schedule::CabinetMap pool{{"301", {"301", false, 30}}, {"302", {"302", false, 30}}};
    schedule::RepairOptions options;

    College() {
        for (const char* t : {"Петров П.П.", "Иванова А.С.", "Сидоров В.В.", "Орлова Е.К.", "Козлов Д.М.", "Лебедева Н.Н."})
            teachers[t] = {t, {{std::string("к-") + t, false, 30}}};
        whole("Г-1", 24, "Матем.", "Петров П.П.", 3);
        halves("Г-1", 24, "Ин. яз.", "Иванова А.С.", 2);
        whole("Г-1", 24, "Физ.", "Сидоров В.В.", 2);
        whole("Г-2", 18, "Матем.", "Петров П.П.", 3);
        whole("Г-2", 18, "Ист.", "Орлова Е.К.", 2);
        whole("Г-2", 18, "Физ.", "Сидоров В.В.", 2);
        whole("Г-3", 18, "Матем.", "Козлов Д.М.", 3);
        whole("Г-3", 18, "Ист.", "Орлова Е.К.", 2);
        options.seed = 7;
        options.budget = std::chrono::milliseconds(20000);  // far beyond need, even under the sanitizers
        options.divisions = {{"Г-1", {{"Б1", "Б2", "Б3"}}}};
        options.partLessons = {
            // The brigades' labs, two pairs each, meeting at once in three rooms.
            {"Г-1", "Б1", "Лаб.", "Лебедева Н.Н.", "", false, 8, 1, 2},
            {"Г-1", "Б2", "Лаб.", "Козлов Д.М.", "", false, 8, 1, 2},
            {"Г-1", "Б3", "Лаб.", "Сидоров В.В.", "", false, 8, 1, 2},
            // A half's lesson and a whole group's, of two pairs.
            {"Г-1", "A", "Черч.", "Лебедева Н.Н.", "", false, 12, 1, 2},
            {"Г-2", "", "Практ.", "Лебедева Н.Н.", "", false, 18, 2, 2},
        };

        CollegeRule away = rule(CollegeKind::TeacherUnavailable);
        away.teacher = "Петров П.П.";
        away.slots = wholeDay(1);
        CollegeRule groupAway = rule(CollegeKind::GroupUnavailable);
        groupAway.group = "Г-3";
        groupAway.slots = wholeDay(6);
        CollegeRule roomAway = rule(CollegeKind::RoomUnavailable);
        roomAway.room = "301";
        roomAway.slots = wholeDay(2);
        // Single pairs closed every day, where a lesson of two pairs must not reach with its second.
        CollegeRule pairsAway = rule(CollegeKind::TeacherUnavailable);
        pairsAway.teacher = "Лебедева Н.Н.";
        CollegeRule partsAway = rule(CollegeKind::GroupUnavailable);
        partsAway.group = "Г-1";
        CollegeRule roomPairAway = rule(CollegeKind::RoomUnavailable);
        roomPairAway.room = "к-Козлов Д.М.";
        for (int d = 1; d <= 6; ++d) {
            pairsAway.slots.insert(pairsAway.slots.end(), {{d, 1}, {d, 3}});
            partsAway.slots.push_back({d, 4});
            roomPairAway.slots.push_back({d, 1});
        }
        CollegeRule fewDays = rule(CollegeKind::TeacherMaxDays, 3);
        fewDays.teacher = "Орлова Е.К.";
        CollegeRule atLeast = rule(CollegeKind::TeacherMinPerDay, 2);
        atLeast.teacher = "Сидоров В.В.";
        CollegeRule windows = rule(CollegeKind::TeacherMaxWindows, 0);
        windows.teacher = "Петров П.П.";
        CollegeRule groupLimit = rule(CollegeKind::GroupMaxPerDay, 2);
        groupLimit.group = "Г-1";
        CollegeRule apart = rule(CollegeKind::SubjectDaysApart, 3);
        apart.subject = "Физ.";
        options.collegeRules = {away,       groupAway, roomAway, rule(CollegeKind::TeacherMaxPerDay, 2),
                                fewDays,    atLeast,   windows,  groupLimit,
                                rule(CollegeKind::GroupMaxPerDay, 3),       apart,    pairsAway,
                                partsAway,  roomPairAway};
    }
    void whole(const std::string& group, std::uint64_t students, const std::string& subject, const std::string& teacher,
               std::uint64_t lessons) {
        add(group, students, {subject, false, teacher, "", 0, {lessons, {0, 0}, {lessons, lessons}}});
    }
    void halves(const std::string& group, std::uint64_t students, const std::string& subject, const std::string& teacher,
                std::uint64_t lessons) {
        add(group, students, {subject, false, teacher, "", 0, {0, {lessons, lessons}, {lessons, lessons}}});
    }
    void add(const std::string& group, std::uint64_t students, schedule::Subject subject) {
        schedule::Group& g = groups[group];
        g.Name = group;
        g.Quantity = students;
        g.Subjects[subject.Name] = std::move(subject);
    }
    schedule::RepairResult run() const {
        schedule::WeekList week(7);
        for (std::size_t d = 0; d < week.size(); ++d)
            for (const auto& [name, group] : groups)
                week[d].push_back({static_cast<schedule::DayType>((d + 1) % 7), name,
                                   std::vector<schedule::Row>(schedule::SlotsPerDay)});
        return schedule::repairWeek(groups, teachers, pool, week, options);
    }
};

std::string told(const std::vector<schedule::rules::Breach>& found) {
    std::string text;
    for (const auto& b : found) text += b.text + "\n";
    return text;
}

TEST(RepairBreaches, TheSearchsCompleteWeekBreaksNoHardRuleOfTheOneDefinition) {
    College free;
    for (const CollegeRule& r : free.options.collegeRules) ASSERT_TRUE(schedule::rules::checkRule(r)) << ruleText(r);
    // The rules bite: a week made without them breaks several.
    const std::vector<CollegeRule> rules = std::move(free.options.collegeRules);
    free.options.collegeRules.clear();
    const schedule::RepairResult unruled = free.run();
    ASSERT_EQ(unruled.placed, unruled.asked);
    EXPECT_GE(schedule::rules::breaches(rules, free.options.divisions, unruled.lessons).size(), 3u);

    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        College seeded;
        seeded.options.seed = seed;
        const schedule::RepairResult r = seeded.run();
        std::string left;
        for (const schedule::Unplaced& u : r.unplaced) left += u.group + " " + u.part + " " + u.subject + ": " + u.reason + "\n";
        ASSERT_EQ(r.placed, r.asked) << left;
        EXPECT_TRUE(r.unplaced.empty());
        // Each part lesson is in the lessons, whole and of its length.
        for (const PartLesson& asked : seeded.options.partLessons) {
            std::uint64_t found = 0;
            for (const PlacedLesson& l : r.lessons)
                found += l.group == asked.group && l.part == asked.part && l.subject == asked.subject && l.length == asked.length;
            EXPECT_EQ(found, asked.lessons) << asked.group << " " << asked.part << " " << asked.subject;
        }
        // And the halves' practice from the group's own subjects, each half its two.
        for (const char* half : {"A", "B"}) {
            std::uint64_t found = 0;
            for (const PlacedLesson& l : r.lessons) found += l.subject == "Ин. яз." && l.part == half;
            EXPECT_EQ(found, 2u) << half;
        }
        const auto found = schedule::rules::breaches(seeded.options.collegeRules, seeded.options.divisions, r.lessons);
        EXPECT_TRUE(found.empty()) << told(found);
    }
}

// With no daily limit among the college's rules the search keeps the one its day rules give
// (three a day), and the check of a generated or saved week judges by a "group-max-per-day" of
// that figure for every group (timetable::withDailyLimit): the two must be one limit, for every
// atom of a group with halves and brigades, over lessons of two pairs and lessons of two teachers.
TEST(RepairBreaches, TheDayRulesDailyLimitIsTheEvaluatorsLimitForEveryGroup) {
    const auto limitOfRules = [](const CollegeRule& r) { return r.kind == CollegeKind::GroupMaxPerDay; };
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        College college;
        college.options.seed = seed;
        std::erase_if(college.options.collegeRules, limitOfRules);
        college.whole("Г-1", 24, "Хим.", "Иванова А.С.", 3);  // Г-1's parts sit fourteen pairs a week
        college.options.partLessons.push_back({"Г-3", "", "Англ.", "Иванова А.С.", "Петров П.П.", false, 9, 2, 1});
        college.options.partLessons.push_back({"Г-1", "B", "Англ.", "Козлов Д.М.", "Петров П.П.", false, 6, 1, 2});
        std::vector<CollegeRule> judged = college.options.collegeRules;
        judged.push_back(rule(CollegeKind::GroupMaxPerDay, college.options.rules.mostADay()));
        if (seed == 1) {
            // The limit bites: the week the search makes without it breaks it.
            College unlimited = college;
            std::vector<schedule::rules::Rule> list = schedule::rules::defaultRuleList();
            std::erase_if(list, [](const schedule::rules::Rule& r) { return r.kind == schedule::rules::Kind::MostADay; });
            unlimited.options.rules = schedule::rules::RuleSet::of(list).value();
            const schedule::RepairResult loose = unlimited.run();
            EXPECT_FALSE(schedule::rules::breaches({judged.back()}, college.options.divisions, loose.lessons).empty());
        }
        const schedule::RepairResult r = college.run();
        ASSERT_EQ(r.placed, r.asked);
        const auto found = schedule::rules::breaches(judged, college.options.divisions, r.lessons);
        EXPECT_TRUE(found.empty()) << told(found);
    }
}

}  // namespace
