// Placing the lessons of one subject of one group into the group's table for the day.

#include <optional>

#include "schedule/day/day_index.hpp"
#include "schedule/day/placement.hpp"
#include "schedule/day/room_search.hpp"
#include "schedule/day/rows.hpp"
#include "schedule/generator.hpp"
#include "schedule/seats.hpp"

namespace schedule {
namespace {

constexpr std::size_t LastSlot = SlotsPerDay - 1;

// The inputs of one placement.
struct Call {
    Generator& generator;
    Audience subgroup;
    LessonKind subjtype;
    Subject& subject;
    Schedule& schedule;
    Subgroup& countl;
    const Schedule* pattern;  // the group's entry in the day's template, if one is given
    bool doubled;  // a second teacher takes subgroup B at the same time
    DayIndex& index;  // the day's reservations
    std::uint64_t groupSize;  // the group's students, for the seats its rooms need

    // The teachers' numbers, looked up on first need, and the numbers of the cabinets that busy()
    // found.
    std::uint32_t teacherIds[2] = {Unresolved, Unresolved};
    std::uint32_t cabinetIds[2] = {NameIndex::None, NameIndex::None};

    static constexpr std::uint32_t Unresolved = NameIndex::None - 1;
};

// Teacher (0) or Teacher2 (1) of the subject.
const std::string& teacherName(const Call& c, int which) { return which == 0 ? c.subject.Teacher : c.subject.Teacher2; }

std::uint32_t teacherId(Call& c, int which) {
    std::uint32_t& id = c.teacherIds[which];
    if (id == Call::Unresolved) id = c.index.teacher(teacherName(c, which));
    return id;
}

SlotFlags& slotsOf(Call& c, int which) { return c.index.slotsOfTeacher(teacherId(c, which)); }

// Who sits in the room of Teacher (0) or Teacher2 (1): the whole group for a lesson of one
// teacher, one half for a subgroup's lesson and for each room of a double-staffed one, as the week
// is saved (a row whose halves differ is two subgroups' lessons).
std::uint64_t studentsIn(const Call& c, int which) {
    return studentsMeeting(c.groupSize, c.subgroup != Audience::WholeGroup || c.doubled || which == 1);
}

// `passOverFirst` (for Teacher2 only): the room just found for Teacher in slot a is passed over.
bool roomFor(Call& c, int which, std::size_t a, std::string& cabinet, bool passOverFirst = false) {
    return findRoom(c.index, teacherId(c, which), c.subgroup, c.subject, studentsIn(c, which), a, cabinet,
                    c.cabinetIds[which], passOverFirst ? c.cabinetIds[0] : NameIndex::None);
}

SlotFlags& cabinetSlots(Call& c, int which) { return c.index.cabinetSlots[c.cabinetIds[which]]; }

bool whole(const Call& c) { return c.subgroup == Audience::WholeGroup; }

bool gateStops(const Call& c) {
    if (c.generator.isLimitLessons(c.subgroup, c.countl)) return true;
    if (c.subjtype == LessonKind::Theory ? !Generator::haveTheoreticalLessons(c.subject)
                        : !Generator::havePracticalLessons(c.subgroup, c.subject))
        return true;
    return Generator::notHaveWeekLessons(c.subgroup, c.subject);
}

// A whole-group lesson goes next to what the day already holds, so the day grows as one block;
// there is no candidate (stop) once the halves have drifted apart.
std::optional<std::size_t> wholeGroupCandidate(const std::vector<Row>& t, std::size_t k) {
    for (std::size_t j = 0; j < LastSlot; ++j)
        if ((rows::isAOnly(t[j]) && rows::isBOnly(t[j + 1])) ||
            (rows::isBOnly(t[j]) && rows::isAOnly(t[j + 1])))
            return std::nullopt;

    // One empty row between half rows is a gap that one lesson closes; two or more are not.
    bool seenHalf = false;
    std::size_t emptyRows = 0;
    std::size_t firstEmpty = 0;
    for (std::size_t r = 0; r < SlotsPerDay; ++r) {
        if (rows::isHalf(t[r])) {
            if (seenHalf && emptyRows == 1) return firstEmpty;
            if (seenHalf && emptyRows >= 2) return std::nullopt;
            seenHalf = true;
        } else if (seenHalf && rows::isEmpty(t[r])) {
            if (emptyRows++ == 0) firstEmpty = r;
        }
    }

    if (k >= 2 && !rows::isEmpty(t[k - 1]) && (k == LastSlot || rows::isEmpty(t[k + 1]))) return k;
    for (std::size_t j = 0; j < LastSlot; ++j)
        if (rows::isEmpty(t[j]) && !rows::isEmpty(t[j + 1])) return j;
    return k;
}

std::size_t subgroupCandidate(const std::vector<Row>& t, Audience subgroup, std::size_t k) {
    if (k >= 2 && rows::has(t[k - 1], subgroup) && (k == LastSlot || !rows::has(t[k + 1], subgroup)))
        return k;
    for (std::size_t j = 0; j < LastSlot; ++j)
        if (!rows::has(t[j], subgroup) && rows::has(t[j + 1], subgroup)) return j;
    return k;
}

std::optional<std::size_t> candidate(const Call& c, std::size_t k) {
    if (whole(c)) return wholeGroupCandidate(c.schedule.Table, k);
    return subgroupCandidate(c.schedule.Table, c.subgroup, k);
}

// The second try for a busy candidate: the slot right after the first block of lessons.
std::size_t afterFirstBlock(const Call& c, std::size_t remembered) {
    const auto& t = c.schedule.Table;
    const auto holds = [&](const Row& row) { return whole(c) ? !rows::isEmpty(row) : rows::has(row, c.subgroup); };
    for (std::size_t j = 0; j < LastSlot; ++j)
        if (holds(t[j]) && !holds(t[j + 1])) return j + 1;
    return remembered;
}

// Finds the cabinets on the way: `cabinet` for Teacher and, when double-staffed, `cabinet2` for
// Teacher2, who must be free even for a single subgroup's practice.
bool busy(Call& c, std::size_t a, std::string& cabinet, std::string& cabinet2) {
    cabinet.clear();
    cabinet2.clear();
    if (Generator::cellIsReserved(c.subgroup, c.schedule, a)) return true;
    if (slotsOf(c, 0)[a]) return true;
    if (!roomFor(c, 0, a, cabinet)) return true;
    if (whole(c) && !rows::isEmpty(c.schedule.Table[a])) return true;
    if (c.doubled) {
        if (slotsOf(c, 1)[a]) return true;
        // A whole-group lesson seats both halves at once, one per teacher, so subgroup B needs a
        // room other than A's; neither is reserved until the lesson is placed. A subgroup's
        // practice seats only Teacher, so there Teacher2's room is not taken and may be A's.
        if (!roomFor(c, 1, a, cabinet2, whole(c))) return true;
    }
    return false;
}

enum class Verdict { Place, NextSlot, Stop };

Verdict templateRule(const Call& c, std::size_t a) {
    if (!c.pattern) return Verdict::Place;
    // A template row the template's table does not reach holds no lesson.
    const auto& pattern = c.pattern->Table;
    const bool listed = a < pattern.size() && !rows::isEmpty(pattern[a]);
    if (listed || rows::isHalf(c.schedule.Table[a])) return Verdict::Place;
    return Verdict::NextSlot;
}

// The day's open slots: a closed slot with an open one below it is a break, passed over (slots 4
// and 5 of Wednesday and Saturday by default); below the last open slot the day is over.
Verdict dayRule(const Call& c, std::size_t a) {
    const rules::RuleSet& rules = c.generator.Rules;
    // Sunday is no day of the week, and Generate places nothing on it; tryGenerate called on its
    // own on Sunday has always placed as on an ordinary day, so Monday's slots stand in for it.
    const int day = c.generator.Day >= rules::FirstDay && c.generator.Day <= rules::LastDay ? c.generator.Day
                                                                                            : rules::FirstDay;
    if (rules.open(day, a)) return Verdict::Place;
    for (std::size_t below = a + 1; below < SlotsPerDay; ++below)
        if (rules.open(day, below)) return Verdict::NextSlot;
    return Verdict::Stop;
}

// The halves may part only at the end of the day: a whole-group lesson never goes above a half
// row followed by a full one, and a subgroup lesson never goes below a full row that is followed
// by the other half's lessons.
Verdict crossingRule(const Call& c, std::size_t a) {
    const auto& t = c.schedule.Table;
    if (whole(c)) {
        for (std::size_t j = a; j < LastSlot; ++j)
            if (rows::isHalf(t[j]) && rows::isFull(t[j + 1])) return Verdict::NextSlot;
        return Verdict::Place;
    }
    if (rows::hasOther(t[a], c.subgroup)) return Verdict::Place;
    bool seenFull = false;
    for (std::size_t r = 0; r < a; ++r) {
        if (seenFull && rows::hasOther(t[r], c.subgroup)) return Verdict::Stop;
        if (rows::isFull(t[r])) seenFull = true;
    }
    return Verdict::Place;
}

// A lesson below earlier ones must sit right under one of them.
Verdict noGapRule(const Call& c, std::size_t a) {
    if (a < 2) return Verdict::Place;
    const auto& t = c.schedule.Table;
    const bool checkA = c.subgroup != Audience::SubgroupB;
    const bool checkB = c.subgroup != Audience::SubgroupA;
    for (std::size_t r = 0; r + 1 < a; ++r) {
        if (checkA && rows::hasA(t[r]) && !rows::hasA(t[a - 1])) return Verdict::Stop;
        if (checkB && rows::hasB(t[r]) && !rows::hasB(t[a - 1])) return Verdict::Stop;
    }
    return Verdict::Place;
}

Verdict rules(const Call& c, std::size_t a) {
    for (const auto rule : {templateRule, dayRule, crossingRule, noGapRule}) {
        const Verdict verdict = rule(c, a);
        if (verdict != Verdict::Place) return verdict;
    }
    return Verdict::Place;
}

// The whole-group gate passes while either half has lessons left, so the other half's counter
// may already be 0; it stays 0 instead of wrapping round to an unlimited quota.
void takeOne(std::uint64_t& counter) {
    if (counter > 0) --counter;
}

void place(Call& c, std::size_t a, const std::string& cabinet, const std::string& cabinet2) {
    Subject& s = c.subject;
    slotsOf(c, 0)[a] = true;
    cabinetSlots(c, 0)[a] = true;

    Lessons& left = s.Lessons;
    const bool seatsA = c.subgroup != Audience::SubgroupB;
    const bool seatsB = c.subgroup != Audience::SubgroupA;
    if (seatsA) {
        takeOne(left.Week.A);
        ++c.countl.A;
    }
    if (seatsB) {
        takeOne(left.Week.B);
        ++c.countl.B;
    }
    if (whole(c) && c.subjtype == LessonKind::Theory) {
        takeOne(left.Theory);
    } else {
        if (seatsA) takeOne(left.Practice.A);
        if (seatsB) takeOne(left.Practice.B);
    }

    Row& row = c.schedule.Table[a];
    const auto fill = [&](std::size_t half, const std::string& teacher, const std::string& room) {
        row.Subject[half] = s.Name;
        row.Teacher[half] = teacher;
        row.Cabinet[half] = room;
    };
    if (!whole(c)) {
        fill(rowIndex(c.subgroup), s.Teacher, cabinet);
        return;
    }
    fill(0, s.Teacher, cabinet);
    fill(1, s.Teacher, cabinet);
    if (c.doubled) {
        slotsOf(c, 1)[a] = true;
        cabinetSlots(c, 1)[a] = true;
        row.Teacher[1] = s.Teacher2;
        row.Cabinet[1] = cabinet2;
    }
}

void runPass(Call& c) {
    std::string cabinet;
    std::string cabinet2;
    for (std::size_t k = 0; k < SlotsPerDay; ++k) {
        if (gateStops(c)) return;
        auto a = candidate(c, k);
        if (!a) return;
        bool isAfter = false;
        bool nextSlot = false;
        while (busy(c, *a, cabinet, cabinet2)) {
            if (isAfter) return;
            if (*a == k) {
                nextSlot = true;
                break;
            }
            isAfter = true;
            a = afterFirstBlock(c, *a);
        }
        if (nextSlot) continue;
        switch (rules(c, *a)) {
            case Verdict::Stop: return;
            case Verdict::NextSlot: continue;
            case Verdict::Place: break;
        }
        place(c, *a, cabinet, cabinet2);
    }
}

}  // namespace

void placeSubject(Generator& generator, DayIndex& index, Audience subgroup, LessonKind subjtype,
                  const Group& group, Subject& subject, Schedule& schedule, Subgroup& countl,
                  const DayList* templt) noexcept {
    // A table is eleven rows by definition; a shorter one handed in is completed with empty rows.
    if (schedule.Table.size() < SlotsPerDay) schedule.Table.resize(SlotsPerDay);

    const Schedule* pattern = nullptr;
    if (templt) {
        // The last entry of the group's name counts, as a later listing replaces an earlier one.
        for (auto it = templt->rbegin(); it != templt->rend() && !pattern; ++it)
            if (it->Group == group.Name) pattern = &*it;
        if (!pattern) return;
    }

    const bool doubled = generator.isDoubleLesson(subject) && generator.withSubgroups(group) &&
                         generator.inGroups(group.Name) && generator.subjectInGroup(group.Name, subject.Name);
    Call call{generator, subgroup, subjtype, subject, schedule, countl, pattern, doubled, index, group.Quantity,
              {Call::Unresolved, Call::Unresolved}, {NameIndex::None, NameIndex::None}};
    // With a template a second pass may fill slots that the first pass's placements opened up.
    const int passes = templt ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) runPass(call);
}

}  // namespace schedule
