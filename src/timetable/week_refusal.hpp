#pragma once
// Why a saved week's store turned a write down. The store decides the refusal where it happens,
// inside its transaction (which it rolls back); how it is told to a client (a status, a text) is
// the handler's to say.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace timetable {

struct WeekRefusal {
    enum class Kind {
        NoWeek,        // no week with the id
        NoLesson,      // the week has no lesson with the id
        StaleVersion,  // the clerk saw an older version of the week than it has now
        BadValue,      // a value the lesson cannot hold (`text` says which)
        Clash,         // the lesson clashes with another or does not fit its room (`text` says how)
    };
    Kind kind;
    std::uint64_t week = 0, lesson = 0;   // NoWeek, NoLesson
    std::uint64_t current = 0, seen = 0;  // StaleVersion: the week's version, the one the clerk saw
    std::string text;                     // BadValue, Clash: in the clerk's words

    static WeekRefusal noWeek(std::uint64_t week) { return {Kind::NoWeek, week, 0, 0, 0, {}}; }
    static WeekRefusal noLesson(std::uint64_t week, std::uint64_t lesson) {
        return {Kind::NoLesson, week, lesson, 0, 0, {}};
    }
    static WeekRefusal staleVersion(std::uint64_t current, std::uint64_t seen) {
        return {Kind::StaleVersion, 0, 0, current, seen, {}};
    }
    static WeekRefusal badValue(std::string text) { return {Kind::BadValue, 0, 0, 0, 0, std::move(text)}; }
    static WeekRefusal clash(std::string text) { return {Kind::Clash, 0, 0, 0, 0, std::move(text)}; }
};

// A write the store may refuse: what it did, or why not.
template <class Done>
using Refusable = std::variant<Done, WeekRefusal>;

}  // namespace timetable
