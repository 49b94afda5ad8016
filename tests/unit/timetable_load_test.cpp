// What a row of the teaching load asks of a week, and how the week names the office's records.

#include <gtest/gtest.h>

#include "timetable/load_rules.hpp"
#include "timetable/names.hpp"

namespace {

using timetable::figuresOf;

// The derived figures come from pairs, two hours each with an odd hour rounded up. 70 hours make
// 35 pairs; over 17 weeks that is 2 with a remainder, so 3 a week. Theory takes half of the pairs
// rounded down, 17, and practice the other 18. With 0 weeks there is nothing to divide by, and all
// 5 pairs of 10 hours fall into one week.
TEST(LoadRules, EmptyFiguresAreDerivedAndSetOnesKept) {
    const std::optional<std::uint64_t> none;
    const struct {
        const char* what;
        std::uint64_t hours, weeks;
        // Empty and 0 are different here: an empty figure is derived, while a 0 is a set figure
        // and comes back as 0.
        std::optional<std::uint64_t> perWeek, theory, practice;
        std::uint64_t wantPerWeek, wantTheory, wantPractice;
    } cases[] = {
        {"even split", 68, 17, none, none, none, 2, 17, 17},
        {"odd hours round the pairs up", 67, 17, none, none, none, 2, 17, 17},
        {"odd pairs give practice the extra one", 102, 17, none, none, none, 3, 25, 26},
        {"a week more for a remainder", 70, 17, none, none, none, 3, 17, 18},
        {"no hours", 0, 17, none, none, none, 0, 0, 0},
        {"a semester without weeks asks everything at once", 10, 0, none, none, none, 5, 2, 3},
        {"set figures win, 0 included", 68, 17, 0, 30, 0, 0, 30, 0},
        {"set figures need not add up to the hours", 10, 17, 4, 1, 1, 4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        records::Subjectofgroup row;
        row.Hoursquantity = c.hours;
        row.Lessonsperweek = c.perWeek;
        row.Theorylessons = c.theory;
        row.Practicelessons = c.practice;
        const auto figures = figuresOf(row, records::Semester{1, c.weeks}, records::Subject{});
        EXPECT_EQ(figures.lessonsPerWeek, c.wantPerWeek);
        EXPECT_EQ(figures.theory, c.wantTheory);
        EXPECT_EQ(figures.practice, c.wantPractice);
    }
}

// An empty Iscomputerpractice leaves the choice to the subject's type; a set one wins in both
// directions.
TEST(LoadRules, ComputerRoomFollowsTheSubjectTypeUnlessSetAndNoSecondTeacherUnlessNamed) {
    records::Subjectofgroup row;
    records::Subject typeZero, typeTwo;
    typeTwo.IDStype = 2;
    const records::Semester semester{1, 17};
    EXPECT_TRUE(figuresOf(row, semester, typeZero).computerPractice);
    EXPECT_FALSE(figuresOf(row, semester, typeTwo).computerPractice);
    // 0 is the answer for a row that names no second teacher.
    EXPECT_EQ(figuresOf(row, semester, typeTwo).secondTeacher, 0u);
    // Set against what the type alone gives, so the check fails if the type still decides.
    row.Iscomputerpractice = false;
    row.IDSecondteacher = 7;
    EXPECT_FALSE(figuresOf(row, semester, typeZero).computerPractice);
    EXPECT_EQ(figuresOf(row, semester, typeZero).secondTeacher, 7u);
    row.Iscomputerpractice = true;
    EXPECT_TRUE(figuresOf(row, semester, typeTwo).computerPractice);
}

// Initials are taken by character, not by byte: Ю is two bytes in UTF-8 and must come out whole.
// An empty patronymic adds no initial, an empty surname leaves the full name alone, and an empty
// name drops the patronymic's initial as well.
TEST(WeekNames, TeachersAreSurnameAndInitials) {
    const struct {
        const char *surname, *name, *patronymic, *shown;
    } cases[] = {
        {"Иванова", "Анна", "Сергеевна", "Иванова А.С."},
        {"Ёлкин", "Юрий", "", "Ёлкин Ю."},
        {"Smith", "John", "Paul", "Smith J.P."},
        {"", "Анна", "Сергеевна", "Анна"},
        {"Иванова", "", "Сергеевна", "Иванова"},
    };
    for (const auto& c : cases) {
        records::Teacher teacher;
        teacher.Surname = c.surname;
        teacher.Name = c.name;
        teacher.Patronymic = c.patronymic;
        EXPECT_EQ(timetable::teacherName(teacher), c.shown);
    }
}

TEST(WeekNames, ARepeatedNameKeepsItOnTheLowestIdOnly) {
    std::vector<records::Classroom> rooms(4);
    // Room 9 stands before room 3 on purpose: the lowest ID keeps the bare name, not the first in
    // the list.
    const std::pair<std::uint64_t, const char*> given[] = {{9, "101"}, {3, "101"}, {5, "Лаб-1"}, {4, "101"}};
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        rooms[i].ID = given[i].first;
        rooms[i].Name = given[i].second;
    }
    const auto names = timetable::uniqueNames(rooms, [](const records::Classroom& c) { return c.Name; });
    EXPECT_EQ(names.at(3), "101");
    EXPECT_EQ(names.at(4), "101 №4");
    EXPECT_EQ(names.at(9), "101 №9");
    EXPECT_EQ(names.at(5), "Лаб-1");

    records::Subject subject;
    subject.Name = "Математика";
    EXPECT_EQ(timetable::subjectName(subject), "Математика");
    // A short name, once set, is shown in place of the full one.
    subject.Shortname = "Матем.";
    EXPECT_EQ(timetable::subjectName(subject), "Матем.");
}

}  // namespace
