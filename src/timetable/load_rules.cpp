/*
 * Works out one load row's figures in whole numbers, taking a value set on the row before a
 * derived one.
 */
#include "timetable/load_rules.hpp"

namespace timetable {
namespace {

// Rounds up without forming a + b - 1, which could overflow; b must not be 0.
std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

LoadFigures figuresOf(const records::Subjectofgroup& row, const records::Semester& semester, const records::Subject& subject) {
    const std::uint64_t pairs = ceilDiv(row.Hoursquantity, 2);
    const std::uint64_t derivedTheory = pairs / 2;
    LoadFigures figures;
    // Zero weeks are tested before the division. With 35 hours there are 18 pairs, and over 16
    // weeks that rounds up to 2 lessons.
    figures.lessonsPerWeek =
        row.Lessonsperweek.value_or(semester.Weeksquantity ? ceilDiv(pairs, semester.Weeksquantity) : pairs);
    figures.theory = row.Theorylessons.value_or(derivedTheory);
    // Whatever the pairs, the two derived shares add up to them: 7 pairs give 3 of theory and 4 of
    // practice.
    figures.practice = row.Practicelessons.value_or(pairs - derivedTheory);
    figures.secondTeacher = row.IDSecondteacher.value_or(0);
    figures.computerPractice = row.Iscomputerpractice.value_or(subject.IDStype == 0);
    return figures;
}

}  // namespace timetable
