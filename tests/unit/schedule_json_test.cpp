// The generator's JSON forms: a generated day as the endpoint answers it, the state dump written
// by writeJSON/Dump, and reading a dump back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "schedule/formats/files.hpp"
#include "schedule/formats/json_form.hpp"

using namespace schedule;

namespace {

// Expected indented texts are written with '~' for each tab.
std::string tabs(std::string text) {
    std::replace(text.begin(), text.end(), '~', '\t');
    return text;
}

// Monday's table for one group: slot 0 is filled and the other rows stay empty. The halves of
// Teacher and Cabinet differ, so swapped halves would show, and the group name holds the three
// characters that the output must escape.
Schedule oneLesson() {
    Schedule s{1, "<G&>", std::vector<Row>(SlotsPerDay)};
    s.Table[0] = Row{{"S", "S"}, {"T", "U"}, {"1", "2"}};
    return s;
}

// Each row starts with its comma, so the result goes straight after a first row; n = 0 gives an
// empty string.
std::string emptyRowsJSON(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += R"(,{"Subject":["",""],"Teacher":["",""],"Cabinet":["",""]})";
    return out;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "schedule_json_XXXXXX").string();
        // mkdtemp fills in the trailing X's in place, so it needs a writable buffer, and it
        // returns that same buffer, which path_ copies before pattern goes away.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Only builds the path; nothing is created, so a test can also name a file whose directory
    // does not exist.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The state that SmallStateText spells out. Neighbouring counters differ (practice 4 and 5, week 1
// and 0), so a mixed-up pair changes the text. Cabinets is left unset on purpose: the dump must
// show it as null.
Generator smallState() {
    Generator g;
    g.Day = 3;
    Subject s;
    s.Name = "S";
    s.IsComputer = true;
    s.Teacher = "b";
    s.Teacher2 = "a";
    s.SaveWeek = 3;
    s.Lessons = {2, {4, 5}, {1, 0}};
    g.Groups = GroupMap{{"G", Group{"G", 21, {{"S", s}}}}};
    // "b" is listed before "a", while the expected text has "a" first, so the dump has to sort the
    // keys itself.
    g.Teachers = TeacherMap{{"b", Teacher{"b", {{"<1>", true}}}}, {"a", Teacher{"a", {}}}};
    // Indexing creates the entry for "b" with its other slots false, which is why the dump lists
    // eleven values with true in second place.
    g.Reserved.Teachers["b"][1] = true;
    return g;
}

const char* const SmallStateText = R"({
~"Day": 3,
~"Debug": false,
~"Groups": {
~~"G": {
~~~"Name": "G",
~~~"Quantity": 21,
~~~"Subjects": {
~~~~"S": {
~~~~~"Name": "S",
~~~~~"IsComputer": true,
~~~~~"Teacher": "b",
~~~~~"Teacher2": "a",
~~~~~"SaveWeek": 3,
~~~~~"Lessons": {
~~~~~~"Theory": 2,
~~~~~~"Practice": {
~~~~~~~"A": 4,
~~~~~~~"B": 5
~~~~~~},
~~~~~~"Week": {
~~~~~~~"A": 1,
~~~~~~~"B": 0
~~~~~~}
~~~~~}
~~~~}
~~~}
~~}
~},
~"Teachers": {
~~"a": {
~~~"name": "a",
~~~"cabinets": null
~~},
~~"b": {
~~~"name": "b",
~~~"cabinets": [
~~~~{
~~~~~"name": "\u003c1\u003e",
~~~~~"is_computer": true
~~~~}
~~~]
~~}
~},
~"Cabinets": null,
~"Reserved": {
~~"Teachers": {
~~~"b": [
~~~~false,
~~~~true,
~~~~false,
~~~~false,
~~~~false,
~~~~false,
~~~~false,
~~~~false,
~~~~false,
~~~~false,
~~~~false
~~~]
~~},
~~"Cabinets": {}
~}
})";

}  // namespace

TEST(DayJSON, CompactFormWithEscapes) {
    const std::string day = R"([{"Day":1,"Group":"\u003cG\u0026\u003e","Table":[)"
                            R"({"Subject":["S","S"],"Teacher":["T","U"],"Cabinet":["1","2"]})" +
                            emptyRowsJSON(10) + "]}]";
    EXPECT_EQ(weekJSON(WeekList{{oneLesson()}}), "[" + day + "]");
}

// A day with no groups is written as null, not as an empty array, and it still keeps its place in
// the week: two empty days give two nulls.
TEST(DayJSON, DayWithoutGroupsIsNull) {
    EXPECT_EQ(weekJSON(WeekList{{}}), "[null]");
    EXPECT_EQ(weekJSON(WeekList{{}, {}}), "[null,null]");
}

TEST(DayJSON, WeekIsAnArrayOfDays) {
    Schedule sunday = oneLesson();
    sunday.Day = 0;
    // Blanks the filled slot too, so the second day is a group whose whole table is empty, which
    // must still be written in full, unlike a day without groups.
    sunday.Table[0] = Row{};
    const std::string week = weekJSON(WeekList{{oneLesson()}, {sunday}});
    EXPECT_EQ(week.front(), '[');
    EXPECT_EQ(week.back(), ']');
    // Each day as a week of its own, without the week's brackets.
    const auto alone = [](const Schedule& s) {
        const std::string text = weekJSON(WeekList{{s}});
        // Drops the first and last character, so "[day]" becomes "day" and can be joined with a
        // comma below.
        return text.substr(1, text.size() - 2);
    };
    const std::string first = alone(oneLesson());
    const std::string second = alone(sunday);
    EXPECT_EQ(week, "[" + first + "," + second + "]");
}

TEST(WriteJSON, StateIsIndentedWithTabsAndSortedKeys) {
    EXPECT_EQ(packJSON(smallState()), tabs(SmallStateText));
    const TempDir dir;
    // A true result means an error here, so success is false; the assertion stops the test before
    // it reads a file that was not written.
    ASSERT_FALSE(smallState().Dump(dir / "dump.json"));
    EXPECT_EQ(readFile(dir / "dump.json"), tabs(SmallStateText));
}

// The state's maps are optional: one that is set but empty prints {}, one never set prints null. A
// group's Subjects has no such unset state and prints {}.
TEST(WriteJSON, EmptyMapsAreObjectsAndAbsentOnesNull) {
    Generator g;
    g.Groups = GroupMap{{"G", Group{"G", 0, {}}}};
    g.Cabinets = CabinetMap{};
    const std::string text = packJSON(g);
    EXPECT_NE(text.find(tabs("~~~\"Subjects\": {}\n")), std::string::npos) << text;
    EXPECT_NE(text.find(tabs("~\"Teachers\": null,\n~\"Cabinets\": {},\n")), std::string::npos) << text;
}

TEST(WriteJSON, UnwritablePathIsReported) {
    const TempDir dir;
    // Nothing creates the "missing" directory, so the file cannot be opened and the error result
    // is true.
    EXPECT_TRUE(writeJSON(dir / "missing/dump.json", smallState()));
}

TEST(UnpackJSON, DumpReadsBackToTheSameState) {
    // Fixes the random draws for the Generate call at the end of the test.
    random::seed(11);
    Generator g = smallState();
    g.Cabinets = CabinetMap{{"Pool", Cabinet{"Pool", true}}};
    g.Debug = true;
    g.Reserved.Cabinets["<1>"][10] = true;
    const auto copy = unpackJSON(packJSON(g));
    ASSERT_TRUE(copy);
    // The states are compared through their text, which covers each dumped field at once; the
    // checks after it pin two values directly.
    EXPECT_EQ(packJSON(*copy), packJSON(g));
    // Index 10 is the last slot of the day, so a reader that stops one short is caught.
    EXPECT_TRUE(copy->Reserved.Cabinets.at("<1>")[10]);
    EXPECT_EQ(copy->Groups->at("G").Subjects.at("S").Lessons.Practice.B, 5u);

    // The copy generates on its own counters.
    Generator working = *copy;
    working.Day = 1;
    working.Generate();
    // Generating takes a theory lesson from the working state, 2 down to 1, while the original
    // keeps 2, so they share no counters.
    EXPECT_EQ(g.Groups->at("G").Subjects.at("S").Lessons.Theory, 2u);
    EXPECT_EQ(working.Groups->at("G").Subjects.at("S").Lessons.Theory, 1u);
}

// Keys match in any letter case, unknown keys are skipped and null leaves the default. Day must be
// an integer from 0 to 6, so 7, -1 and 1.0 fail. A reserved list needs eleven booleans: [true] is
// too short, and eleven numbers have the right length but the wrong type.
TEST(UnpackJSON, Rules) {
    struct Case {
        const char* text;
        bool ok;
        int day;  // checked when ok
    };
    const Case cases[] = {
        {R"({"day":5,"DEBUG":true,"groups":null})", true, 5},
        {R"({"Day":6,"Other":[1,{"x":-1}]})", true, 6},
        {"null", true, 0},
        {R"({"Reserved":{"Teachers":{"a":null}}})", true, 0},
        {R"({"Day":7})", false, 0},
        {R"({"Day":-1})", false, 0},
        {R"({"Day":1.0})", false, 0},
        {R"({"Groups":[]})", false, 0},
        {R"({"Groups":{"G":{"Quantity":"1"}}})", false, 0},
        {R"({"Reserved":{"Teachers":{"a":[true]}}})", false, 0},
        {R"({"Reserved":{"Cabinets":{"a":[1,0,0,0,0,0,0,0,0,0,0]}}})", false, 0},
        {"[]", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const auto g = unpackJSON(c.text);
        EXPECT_EQ(g.has_value(), c.ok) << c.text;
        // Guards the dereference, and skips the day when a text that should be refused was read
        // after all; the check above has already reported that.
        if (g && c.ok) {
            EXPECT_EQ(g->Day, c.day) << c.text;
        }
    }
    // null leaves the map unset while {} sets an empty one, the same distinction that the dump
    // writes.
    const auto absent = unpackJSON(R"({"Groups":null,"Teachers":{}})");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->Groups.has_value());
    ASSERT_TRUE(absent->Teachers.has_value());
    EXPECT_TRUE(absent->Teachers->empty());
}
