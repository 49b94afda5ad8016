/*
 * Checks a list of week rules and reads it into a RuleSet, whose fields then answer questions
 * without searching the list. A table of kinds drives the checks on weight and parameter count,
 * and the first rule that fails ends the reading with a reason. The default list goes through the
 * same checks once and is then shared by every caller of defaults().
 */
#include "schedule/rules/week_rules.hpp"

#include <bit>

namespace schedule::rules {
namespace {

struct KindInfo {
    const char* name;
    bool weighted;          // weighted today, else hard
    std::size_t parameters;  // how many it takes
};

// A kind added to the enum needs a line here: without one it would get an empty name, count as
// hard and take no parameters.
KindInfo infoOf(Kind kind) {
    switch (kind) {
        case Kind::OpenSlots: return {"OpenSlots", false, DaysAWeek};
        case Kind::SplitAbove: return {"SplitAbove", false, 1};
        case Kind::MostADay: return {"MostADay", false, 1};
        case Kind::DoubleStaffing: return {"DoubleStaffing", false, 0};
        case Kind::TeacherWindows: return {"TeacherWindows", true, 0};
        case Kind::DayBalance: return {"DayBalance", true, 0};
        case Kind::SubjectCrowding: return {"SubjectCrowding", true, 0};
    }
    return {"", false, 0};
}

constexpr std::uint64_t AllSlots = (1u << SlotsPerDay) - 1;

// Slots first … last, both included.
constexpr std::uint64_t slots(std::size_t first, std::size_t last) {
    // The bits up to `last`, less those below `first`: slots(4, 5) is 63 & ~15 = 48, bits 4 and 5.
    return ((std::uint64_t{1} << (last + 1)) - 1) & ~((std::uint64_t{1} << first) - 1);
}

}  // namespace

outcome::Result<RuleSet> RuleSet::of(std::vector<Rule> rules) {
    RuleSet set;
    // Set before the loop because an absent OpenSlots rule means that every slot is open.
    set.openSlots_.fill(static_cast<std::uint16_t>(AllSlots));
    std::uint32_t seen = 0;
    for (const Rule& rule : rules) {
        const KindInfo info = infoOf(rule.kind);
        // Must come before the shift and the array index below, both of which rely on a kind less
        // than KindCount.
        if (static_cast<std::size_t>(rule.kind) >= KindCount) return outcome::fail("правило неизвестного вида");
        const std::string name = info.name;
        const std::uint32_t bit = 1u << static_cast<unsigned>(rule.kind);
        // One bit per kind in `seen`; a second rule of a kind is refused instead of silently
        // replacing the first.
        if (seen & bit) return outcome::fail("правило " + name + " задано дважды");
        seen |= bit;
        if (info.weighted && rule.weight == Hard) return outcome::fail("правило " + name + " бывает только с весом");
        if (!info.weighted && rule.weight != Hard) return outcome::fail("правило " + name + " бывает только строгим");
        // The switch below reads p[0] and fills one mask per day, relying on this count.
        if (rule.parameters.size() != info.parameters)
            return outcome::fail("у правила " + name + " параметров должно быть " + std::to_string(info.parameters));
        set.weights_[static_cast<std::size_t>(rule.kind)] = rule.weight;
        const std::vector<std::uint64_t>& p = rule.parameters;
        switch (rule.kind) {
            case Kind::OpenSlots:
                for (std::size_t d = 0; d < p.size(); ++d) {
                    // A larger mask has a bit beyond the last slot, which the narrowing to 16 bits
                    // could lose. Zero passes and closes the day.
                    if (p[d] > AllSlots) return outcome::fail("у правила OpenSlots пары дня — от 0 до 10");
                    set.openSlots_[d] = static_cast<std::uint16_t>(p[d]);
                }
                break;
            case Kind::SplitAbove: set.splitAbove_ = p[0]; break;
            case Kind::MostADay:
                // Zero would make dayFull true even for an empty day.
                if (p[0] == 0 || p[0] > SlotsPerDay) return outcome::fail("у правила MostADay пар в день — от 1 до 11");
                set.mostADay_ = p[0];
                break;
            case Kind::DoubleStaffing: set.doubleStaffing_ = true; break;
            // Nothing more to read: the weight stored above is all these kinds carry.
            case Kind::TeacherWindows:
            case Kind::DayBalance:
            case Kind::SubjectCrowding: break;
        }
    }
    // Moved only after the loop, which still reads the rules by reference.
    set.rules_ = std::move(rules);
    return set;
}

std::uint64_t RuleSet::openSlotsAWeek() const {
    std::uint64_t n = 0;
    for (const std::uint16_t mask : openSlots_) n += static_cast<std::uint64_t>(std::popcount(mask));
    return n;
}

std::vector<Rule> defaultRuleList() {
    // Short days open slots 0 … 6, seven in all; long days open 0 … 3 and 6 … 10, nine. The week
    // thus has 4 × 7 + 2 × 9 = 46 open slots.
    const std::uint64_t shortDay = slots(0, 6), longDay = slots(0, SlotsPerDay - 1) & ~slots(4, 5);
    return {
        {Kind::OpenSlots, Hard, {shortDay, shortDay, longDay, shortDay, shortDay, longDay}},
        {Kind::SplitAbove, Hard, {20}},
        {Kind::MostADay, Hard, {3}},
        {Kind::DoubleStaffing, Hard, {}},
        // A window costs a teacher an idle hour at the college, a crowded subject or an uneven day
        // only the students' comfort: windows weigh most.
        {Kind::TeacherWindows, 3, {}},
        {Kind::DayBalance, 1, {}},
        {Kind::SubjectCrowding, 1, {}},
    };
}

const RuleSet& defaults() {
    // Built once, on first use, from a list that is known to pass.
    static const RuleSet set = *RuleSet::of(defaultRuleList());
    return set;
}

}  // namespace schedule::rules
