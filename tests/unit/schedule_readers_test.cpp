// The generator's two input files: which files are read, into what, and which are refused whole.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "schedule/formats/files.hpp"
#include "schedule/formats/readers.hpp"

using namespace schedule;

namespace {

// Owns a fresh directory for one test and removes it at the end of the scope, so paths handed out
// by file() are good only while the object lives.
class TempDir {
public:
    TempDir() {
        // The name has to end in the six X's, which mkdtemp replaces to make it unique; runs side
        // by side therefore do not share files.
        std::string pattern = (std::filesystem::temp_directory_path() / "schedule_readers_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Removes the directory with whatever file() wrote into it.
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name, const std::string& text) const {
        const std::string path = (path_ / name).string();
        // A false result from writeFile means success. EXPECT is used because ASSERT needs a
        // function returning void; after a failed write the path is still returned and the case
        // goes on.
        EXPECT_FALSE(writeFile(path, text));
        return path;
    }
    // The name is never written by these tests, so the path points into an existing directory but
    // at no file.
    std::string missing() const { return (path_ / "missing.json").string(); }

private:
    std::filesystem::path path_;
};

// A map in one line, so a case's expectation fits in the table:
// group(quantity){subject teacher/teacher2 [pc] s=SaveWeek t=Theory p=A/B w=A/B; ...} ...
std::string render(const std::optional<GroupMap>& groups) {
    // Keeps a refused file apart from an accepted empty list, which renders as an empty string.
    if (!groups) return "invalid";
    std::string out;
    for (const auto& [key, g] : *groups) {
        if (!out.empty()) out += ' ';
        // A map key that differs from the record's own name adds a marker that no expected text
        // contains, so the case fails even if the rest is right.
        if (key != g.Name) out += "key!=name ";
        out += g.Name + "(" + std::to_string(g.Quantity) + "){";
        bool first = true;
        for (const auto& [name, s] : g.Subjects) {
            if (!first) out += "; ";
            first = false;
            if (name != s.Name) out += "key!=name ";
            const auto& l = s.Lessons;
            // Both halves of Practice and Week are printed although the file gives one number for
            // them: practice 4 and week 3 must come out as p=4/4 w=3/3, and week also as s=3.
            out += s.Name + " " + s.Teacher + "/" + s.Teacher2 + (s.IsComputer ? " pc" : "") +
                   " s=" + std::to_string(s.SaveWeek) + " t=" + std::to_string(l.Theory) +
                   " p=" + std::to_string(l.Practice.A) + "/" + std::to_string(l.Practice.B) +
                   " w=" + std::to_string(l.Week.A) + "/" + std::to_string(l.Week.B);
        }
        out += "}";
    }
    return out;
}

// teacher[cabinet, computer cabinet*] ...
std::string render(const std::optional<TeacherMap>& teachers) {
    if (!teachers) return "invalid";
    // Sorting by key makes the text independent of the order in which TeacherMap is walked. The
    // pointers refer into the argument, which outlives this local map.
    std::map<std::string, const Teacher*> sorted;
    for (const auto& [key, t] : *teachers) sorted[key] = &t;
    std::string out;
    for (const auto& [key, t] : sorted) {
        if (!out.empty()) out += ' ';
        if (key != t->Name) out += "key!=name ";
        out += t->Name + "[";
        // Cabinets are printed in stored order, not sorted, because the order is the teacher's
        // preference and a reordering must show up as a difference.
        for (std::size_t i = 0; i < t->Cabinets.size(); ++i)
            out += (i ? "," : "") + t->Cabinets[i].Name + (t->Cabinets[i].IsComputer ? "*" : "");
        out += "]";
    }
    return out;
}

// One row of a table: a label for the failure message, the file's content, and the rendered map or
// "invalid". The content is a C string, so it cannot carry a zero byte.
struct FileCase {
    const char* what;
    const char* text;
    const char* expected;
};

}  // namespace

TEST(ReadGroups, Files) {
    // Accepted files come first, then those refused whole. A repeated subject keeps its first
    // record and takes only the teacher from later listings: T1 then T2 gives T1/T2 with the first
    // lessons, and T3 then replaces T2. A repeated group is replaced entirely, so "Old" disappears
    // with the first G. Counters go up to 18446744073709551615 and one more is refused; -0, 1.0
    // and 1e2 are refused by their form, though their values are whole. One bad value discards the
    // valid groups before it as well.
    const FileCase cases[] = {
        {"a group with its subjects", R"([{"name":"ИС-21","quantity":25,"subjects":[
            {"name":"ОАиП","teacher":"Кузнецов","is_computer":true,"lessons":{"theory":2,"practice":4,"week":3}},
            {"name":"Физ-ра","teacher":"Попов","lessons":{"theory":0,"practice":20,"week":2}}]}])",
         "ИС-21(25){ОАиП Кузнецов/ pc s=3 t=2 p=4/4 w=3/3; Физ-ра Попов/ s=2 t=0 p=20/20 w=2/2}"},
        {"the empty array", "[]", ""},
        {"null is an empty list", " null ", ""},
        {"a subject listed again names only the second teacher",
         R"([{"name":"G","subjects":[
            {"name":"S","teacher":"T1","is_computer":false,"lessons":{"theory":1,"practice":2,"week":3}},
            {"name":"S","teacher":"T2","is_computer":true,"lessons":{"theory":9,"practice":9,"week":9}}]}])",
         "G(0){S T1/T2 s=3 t=1 p=2/2 w=3/3}"},
        {"a third listing overwrites the second teacher",
         R"([{"name":"G","subjects":[{"name":"S","teacher":"T1"},{"name":"S","teacher":"T2"},
            {"name":"S","teacher":"T3"}]}])",
         "G(0){S T1/T3 s=0 t=0 p=0/0 w=0/0}"},
        {"a later group of the same name replaces the earlier with its subjects",
         R"([{"name":"G","quantity":30,"subjects":[{"name":"Old","teacher":"T"}]},
            {"name":"H","quantity":1},
            {"name":"G","quantity":12,"subjects":[{"name":"New","teacher":"U"}]}])",
         "G(12){New U/ s=0 t=0 p=0/0 w=0/0} H(1){}"},
        {"letter case of keys does not matter",
         R"([{"NAME":"G","Quantity":21,"SubJects":[{"Name":"S","TEACHER":"T","Is_Computer":true,
            "LESSONS":{"Theory":1,"PRACTICE":2,"Week":3}}]}])",
         "G(21){S T/ pc s=3 t=1 p=2/2 w=3/3}"},
        {"the Kelvin sign and the long s fold onto k and s",
         "[{\"name\":\"G\",\"subjects\":[{\"name\":\"S\",\"i\xC5\xBF_computer\":true,"
         "\"lessons\":{\"wee\xE2\x84\xAA\":4}}]}]",
         "G(0){S / pc s=4 t=0 p=0/0 w=4/4}"},
        {"unknown keys are ignored whatever they hold",
         R"([{"name":"G","extra":{"quantity":5,"deep":[[[[[[[[[[[[1,{"a":-1.5}]]]]]]]]]]]]},
            "subjects":[{"name":"S","teacher":"T","room":"-1","lessons":{"theory":1,"hours":1.5}}],
            "tags":[true,null,"x"]}])",
         "G(0){S T/ s=0 t=1 p=0/0 w=0/0}"},
        {"missing keys and nulls leave zero",
         R"([{"name":"G","quantity":null,"subjects":[{"name":"S","teacher":null,"is_computer":null,
            "lessons":null}]},{"name":"H","subjects":null}])",
         "G(0){S / s=0 t=0 p=0/0 w=0/0} H(0){}"},
        {"null as a group or subject is a zero record",
         R"([null,{"name":"G","subjects":[null]}])", "(0){} G(0){ / s=0 t=0 p=0/0 w=0/0}"},
        {"a later key for the same field wins, null keeps the earlier value",
         R"([{"name":"A","Name":"G","quantity":3,"QUANTITY":null}])", "G(3){}"},
        {"the largest counter", R"([{"name":"G","quantity":18446744073709551615}])",
         "G(18446744073709551615){}"},
        {"bytes that are not UTF-8 become U+FFFD", "[{\"name\":\"G\xFF\"}]", "G\xEF\xBF\xBD(0){}"},

        {"a negative quantity", R"([{"name":"G","quantity":-1}])", "invalid"},
        {"a negative week", R"([{"name":"G","subjects":[{"name":"S","lessons":{"week":-3}}]}])", "invalid"},
        {"minus zero", R"([{"name":"G","quantity":-0}])", "invalid"},
        {"a fraction, even a whole one", R"([{"name":"G","quantity":1.0}])", "invalid"},
        {"an exponent", R"([{"name":"G","quantity":1e2}])", "invalid"},
        {"beyond 64 bits", R"([{"name":"G","quantity":18446744073709551616}])", "invalid"},
        {"a number as text", R"([{"name":"G","quantity":"5"}])", "invalid"},
        {"a boolean as a number", R"([{"name":"G","quantity":true}])", "invalid"},
        {"a number as a name", R"([{"name":5}])", "invalid"},
        {"a number as is_computer", R"([{"name":"G","subjects":[{"name":"S","is_computer":1}]}])", "invalid"},
        {"an object as the subject list", R"([{"name":"G","subjects":{}}])", "invalid"},
        {"a list as the lessons", R"([{"name":"G","subjects":[{"name":"S","lessons":[1]}]}])", "invalid"},
        {"a wrong type after valid groups", R"([{"name":"G"},{"name":"H","quantity":"x"}])", "invalid"},
        {"a string as a group", R"(["G"])", "invalid"},
        {"an object instead of the list", R"({"name":"G"})", "invalid"},
        {"an empty file", "", "invalid"},
        {"white space only", " \n\t", "invalid"},
        {"text after the list", "[] x", "invalid"},
        {"a second value", "[][]", "invalid"},
        {"a trailing comma", R"([{"name":"G"},])", "invalid"},
        {"a comment", "[] // groups", "invalid"},
        {"a cut file", R"([{"name":"G")", "invalid"},
    };
    // Declared outside the loop so that the directory holds the files of all cases and is removed
    // once, after the last.
    const TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own file, so a failed write cannot leave the previous
        // case's text to be read instead.
        const std::string path = dir.file("groups" + std::to_string(n++) + ".json", c.text);
        // EXPECT lets the remaining cases run after a mismatch, and the label tells which one
        // failed. The type that the reader returns picks the render overload.
        EXPECT_EQ(render(ReadGroups(path)), c.expected) << c.what;
    }
}

// A file that cannot be read gives an unset optional, the same result as a refused one, and not an
// empty map.
TEST(ReadGroups, MissingFileGivesNoMap) {
    const TempDir dir;
    EXPECT_FALSE(ReadGroups(dir.missing()).has_value());
}

TEST(ReadGroups, SplitThresholdIsReadAsWritten) {
    // The split rule compares Quantity with 20; the reader must not adjust it.
    const auto groups = groupsFromJSON(R"([{"name":"A","quantity":20},{"name":"B","quantity":21}])");
    // Stops here if the text was refused, since the lines below dereference the optional.
    ASSERT_TRUE(groups);
    // 20 and 21 lie on either side of the limit, so a reader that was off by one would move a
    // group across it.
    EXPECT_EQ(groups->at("A").Quantity, 20u);
    EXPECT_EQ(groups->at("B").Quantity, 21u);
}

TEST(ReadTeachers, Files) {
    // Unlike a subject listed twice, a teacher listed twice is not merged: the second record
    // replaces the first, so A keeps cabinet 2 and loses 1. An empty, null or absent cabinet list
    // gives the same record with no cabinets. Types are strict here too: "yes" is no boolean, and
    // the number 101 is no cabinet name, although the text "101" is.
    const FileCase cases[] = {
        {"cabinets keep their order of preference",
         R"([{"name":"Кузнецов А.И.","cabinets":[{"name":"Лаб-1","is_computer":true},{"name":"101","is_computer":false}]}])",
         "Кузнецов А.И.[Лаб-1*,101]"},
        {"a teacher without cabinets still exists",
         R"([{"name":"A","cabinets":[]},{"name":"B","cabinets":null},{"name":"C"}])", "A[] B[] C[]"},
        {"a later teacher of the same name replaces the earlier",
         R"([{"name":"A","cabinets":[{"name":"1"}]},{"name":"A","cabinets":[{"name":"2"}]}])", "A[2]"},
        {"letter case and unknown keys",
         R"([{"NAME":"A","Cabinets":[{"Name":"1","IS_COMPUTER":true,"floor":2}],"phone":[1,2]}])", "A[1*]"},
        {"the empty array", "[]", ""},
        {"a string as is_computer", R"([{"name":"A","cabinets":[{"name":"1","is_computer":"yes"}]}])", "invalid"},
        {"an object as the cabinet list", R"([{"name":"A","cabinets":{"name":"1"}}])", "invalid"},
        {"a number as a cabinet name", R"([{"name":"A","cabinets":[{"name":101}]}])", "invalid"},
        {"a list of names", R"(["A","B"])", "invalid"},
        {"not JSON", "teachers", "invalid"},
    };
    const TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        // Numbered names again keep the cases from reading each other's files.
        const std::string path = dir.file("teachers" + std::to_string(n++) + ".json", c.text);
        EXPECT_EQ(render(ReadTeachers(path)), c.expected) << c.what;
    }
    // Checked apart from the table because there is no text to write: a path without a file must
    // give no map.
    EXPECT_FALSE(ReadTeachers(dir.missing()).has_value());
}
