// The record schema is written down in four places: the field tables of records/models.hpp, which the
// server runs on, and three copies that nothing derives from them: models.txt (served to clients
// byte for byte), the page descriptions in static/js/kinds.js and db/schema.sql. These tests hold
// the copies to the field tables, so that a field renamed or added in one place fails here rather
// than at a client, in a page or in the database.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "records/models.hpp"
#include "records/record.hpp"

namespace {

// ---- the field tables, as plain data -------------------------------------------------------

struct FieldInfo {
    std::string name;
    std::string type;  // the word models.txt uses: number, text or boolean
    std::string column;
};

struct RecordSchema {
    std::string name;  // the record's type name, as models.txt and the API reference call it
    std::string table;
    std::vector<FieldInfo> fields;  // stored fields only: a field with no column is never sent
};

template <class T>
constexpr std::string_view typeWord() {
    if constexpr (std::is_same_v<T, std::uint64_t>) return "number";
    else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) return "number or null";
    else if constexpr (std::is_same_v<T, std::optional<bool>>) return "boolean or null";
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return "text or null";
    else if constexpr (std::is_same_v<T, std::string>) return "text";
    else return "boolean";
}

template <class R>
RecordSchema schemaOf(std::string_view name) {
    RecordSchema out{std::string(name), std::string(records::RecordInfo<R>::table), {}};
    for (const auto& field : records::RecordInfo<R>::fields) {
        if (field.column.empty()) continue;
        std::visit(
            [&]<class T>(T R::*) {
                out.fields.push_back({std::string(field.name), std::string(typeWord<T>()), std::string(field.column)});
            },
            field.member);
    }
    return out;
}

// Every record of models.hpp, in the order models.txt lists them. Not derived from the header
// (C++ cannot list a namespace's types); EveryRecordOfModelsHppIsListed keeps it complete.
const std::vector<RecordSchema>& records() {
    using namespace records;
    static const std::vector<RecordSchema> all{
        schemaOf<Attestation>("Attestation"),
        schemaOf<Building>("Building"),
        schemaOf<Classroom>("Classroom"),
        schemaOf<Cycle>("Cycle"),
        schemaOf<Group>("Group"),
        schemaOf<Lesson>("Lesson"),
        schemaOf<Professionalmodule>("Professionalmodule"),
        schemaOf<Schedule>("Schedule"),
        schemaOf<Scheduleofgroup>("Scheduleofgroup"),
        schemaOf<Semester>("Semester"),
        schemaOf<Specialty>("Specialty"),
        schemaOf<Studyplan>("Studyplan"),
        schemaOf<Subject>("Subject"),
        schemaOf<Subjectofgroup>("Subjectofgroup"),
        schemaOf<Subjectofplan>("Subjectofplan"),
        schemaOf<Subjecttype>("Subjecttype"),
        schemaOf<Savedweek>("Savedweek"),
        schemaOf<Weeklesson>("Weeklesson"),
        schemaOf<Weekedit>("Weekedit"),
        schemaOf<Teacherroom>("Teacherroom"),
        schemaOf<Teacher>("Teacher"),
        schemaOf<College>("College"),
        schemaOf<Collegerule>("Collegerule"),
        schemaOf<Division>("Division"),
        schemaOf<Groupsemester>("Groupsemester"),
    };
    return all;
}

const RecordSchema* recordNamed(std::string_view name) {
    for (const auto& r : records())
        if (r.name == name) return &r;
    return nullptr;
}

const FieldInfo* fieldNamed(const RecordSchema& record, std::string_view name) {
    for (const auto& f : record.fields)
        if (f.name == name) return &f;
    return nullptr;
}

std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(TIMETABLE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << relative << " cannot be read";
    EXPECT_FALSE(text.str().empty()) << relative << " is empty or missing";
    return text.str();
}

std::vector<std::smatch> allMatches(const std::string& text, const std::regex& re) {
    return {std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()};
}

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

TEST(SchemaSources, EveryRecordOfModelsHppIsListed) {
    const std::string header = readSource("src/records/models.hpp");
    std::set<std::string> declared, listed;
    for (const auto& m : allMatches(header, std::regex(R"(struct\s+RecordInfo<\s*(\w+)\s*>)"))) declared.insert(m[1]);
    for (const auto& r : records()) listed.insert(r.name);
    EXPECT_FALSE(declared.empty()) << "no RecordInfo specialisation found in models.hpp";
    EXPECT_EQ(joined(declared), joined(listed)) << "add the record to records() in this file";
}

// ---- models.txt --------------------------------------------------------------------------

// models.txt as the field tables describe it: a heading in Russian and in English, then one block
// per stored record, blank lines between. The dash is U+2014.
std::string modelsText() {
    std::string out =
        "Модели данных JSON API учебной части (имя записи: таблица; поле JSON — тип — столбец)\n"
        "Data models of the timetable office's JSON API (record: table; JSON key — type — column)\n";
    for (const auto& r : records()) {
        if (r.table.empty()) continue;
        out += "\n" + r.name + ": " + r.table + "\n";
        for (const auto& f : r.fields) out += "  " + f.name + " — " + f.type + " — " + f.column + "\n";
    }
    return out;
}

TEST(SchemaSources, ModelsTxtIsWhatTheFieldTablesSay) {
    const std::string expected = modelsText();
    const std::string actual = readSource("models.txt");
    if (actual == expected) return;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n'));
    ADD_FAILURE() << "models.txt differs from the field tables from byte " << at << " (line " << line
                  << "); it should read, byte for byte:\n"
                  << "-----\n" << expected << "-----";
}

// ---- static/js/kinds.js --------------------------------------------------------------------

// The record behind each API path the pages use.
const std::map<std::string, std::string> RecordOfPath{
    {"/api/attestation/", "Attestation"}, {"/api/bellschedule/", "Lesson"},
    {"/api/building/", "Building"},       {"/api/classroom/", "Classroom"},
    {"/api/cycle/", "Cycle"},             {"/api/group/", "Group"},
    {"/api/groupschedule/", "Scheduleofgroup"},
    {"/api/module/", "Professionalmodule"},
    {"/api/semester/", "Semester"},       {"/api/specialty/", "Specialty"},
    {"/api/studyplan/", "Studyplan"},     {"/api/subject/", "Subject"},
    {"/api/subjectofplan/", "Subjectofplan"},
    {"/api/subjecttype/", "Subjecttype"}, {"/api/teacher/", "Teacher"},
};

// The field helpers of kinds.js and the record field types each may stand for: a page sends what
// its input holds, so a text box on a number field would only ever be refused by the decoder.
const std::map<std::string, std::set<std::string>> TypesOfHelper{
    {"text", {"text"}},
    {"number", {"number"}},
    {"ref", {"number"}},  // an id of another record
    {"flag", {"boolean"}},
};

struct Kind {
    std::string name;
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;  // helper, key
};

std::vector<Kind> kindsOf(const std::string& js) {
    const auto starts = allMatches(js, std::regex(R"(export\s+const\s+(\w+)\s*=\s*\{)"));
    std::vector<Kind> kinds;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto begin = static_cast<std::size_t>(starts[i].position(0));
        const auto end = i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1].position(0)) : js.size();
        const std::string block = js.substr(begin, end - begin);
        Kind kind{starts[i][1], "", {}};
        std::smatch path;
        if (std::regex_search(block, path, std::regex(R"re(path:\s*"([^"]*)")re"))) kind.path = path[1];
        for (const auto& m : allMatches(block, std::regex(R"re(\b(\w+)\(\s*"([^"]*)")re")))
            if (TypesOfHelper.contains(m[1])) kind.fields.emplace_back(m[1], m[2]);
        kinds.push_back(kind);
    }
    return kinds;
}

TEST(SchemaSources, KindsJsHelpersAreTheOnesChecked) {
    // A new helper (a date field, say) would name keys this test does not see: teach it here.
    const std::string js = readSource("static/js/kinds.js");
    std::set<std::string> helpers, known;
    for (const auto& m : allMatches(js, std::regex(R"(const\s+(\w+)\s*=\s*\(\s*key\b)"))) helpers.insert(m[1]);
    for (const auto& [helper, types] : TypesOfHelper) known.insert(helper);
    EXPECT_EQ(joined(helpers), joined(known));
}

TEST(SchemaSources, EveryKeyOfKindsJsIsAStoredFieldOfItsRecord) {
    const auto kinds = kindsOf(readSource("static/js/kinds.js"));
    ASSERT_FALSE(kinds.empty()) << "no `export const NAME = {` found in kinds.js";
    for (const auto& kind : kinds) {
        SCOPED_TRACE("kinds.js " + kind.name + " (" + kind.path + ")");
        const auto path = RecordOfPath.find(kind.path);
        ASSERT_NE(path, RecordOfPath.end()) << "a path of no known record: add it to RecordOfPath";
        const RecordSchema* record = recordNamed(path->second);
        ASSERT_NE(record, nullptr) << path->second;
        EXPECT_FALSE(kind.fields.empty()) << "no fields found";
        for (const auto& [helper, key] : kind.fields) {
            const FieldInfo* field = fieldNamed(*record, key);
            if (!field) {
                ADD_FAILURE() << key << " is not a stored field of " << record->name;
                continue;
            }
            EXPECT_TRUE(TypesOfHelper.at(helper).contains(field->type))
                << key << ": a " << helper << " field for a " << field->type << " in " << record->name;
        }
    }
}

// ---- db/schema.sql -----------------------------------------------------------------------

// The column types the server reads and writes each field type as.
const std::map<std::string, std::regex> ColumnTypeOf{
    {"number", std::regex(R"(BIGINT UNSIGNED NOT NULL\b.*)", std::regex::icase)},
    {"boolean", std::regex(R"(TINYINT\(1\) NOT NULL\b.*)", std::regex::icase)},
    // NULL is a value of its own there, so the column must take it.
    {"number or null", std::regex(R"(BIGINT UNSIGNED NULL DEFAULT NULL\b.*)", std::regex::icase)},
    {"boolean or null", std::regex(R"(TINYINT\(1\) NULL DEFAULT NULL\b.*)", std::regex::icase)},
    {"text", std::regex(R"((VARCHAR\(\d+\)|TEXT\b).*)", std::regex::icase)},
    {"text or null", std::regex(R"(VARCHAR\(\d+\) NULL DEFAULT NULL\b.*)", std::regex::icase)},
};

// table -> column -> the rest of the column's line (its type and options).
std::map<std::string, std::map<std::string, std::string>> tablesOf(const std::string& sql) {
    std::map<std::string, std::map<std::string, std::string>> tables;
    const std::regex create(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?`?(\w+)`?\s*\(([^;]*)\)[^()]*;)",
                            std::regex::icase);
    const std::regex column(R"(^\s*`?(\w+)`?\s+(.*?),?\s*$)");
    const std::regex notAColumn(R"(^(KEY|PRIMARY|UNIQUE|INDEX|CONSTRAINT|FOREIGN|FULLTEXT|CHECK)$)", std::regex::icase);
    for (const auto& m : allMatches(sql, create)) {
        auto& columns = tables[m[1]];
        std::istringstream lines(m[2]);
        for (std::string line; std::getline(lines, line);) {
            std::smatch c;
            if (std::regex_match(line, c, column) && !std::regex_match(c[1].str(), notAColumn)) columns[c[1]] = c[2];
        }
    }
    return tables;
}

TEST(SchemaSources, SchemaSqlHasEveryTableAndColumnOfTheFieldTables) {
    const auto tables = tablesOf(readSource("db/schema.sql"));
    ASSERT_FALSE(tables.empty()) << "no CREATE TABLE found in db/schema.sql";
    for (const auto& record : records()) {
        if (record.table.empty()) continue;
        SCOPED_TRACE(record.name + ": table " + record.table);
        const auto table = tables.find(record.table);
        if (table == tables.end()) {
            ADD_FAILURE() << "db/schema.sql creates no table " << record.table;
            continue;
        }
        for (const auto& field : record.fields) {
            const auto column = table->second.find(field.column);
            if (column == table->second.end()) {
                ADD_FAILURE() << "no column " << field.column << " for " << field.name;
                continue;
            }
            EXPECT_TRUE(std::regex_match(column->second, ColumnTypeOf.at(field.type)))
                << field.column << " is `" << column->second << "` for a " << field.type << " field";
        }
    }
}

// The parsers above must see a fault where there is one; otherwise the checks pass on anything.
TEST(SchemaSources, TheParsersSeeWhatTheyMustFind) {
    const auto tables = tablesOf(
        "-- a comment\nCREATE TABLE IF NOT EXISTS `group` (\n  id BIGINT UNSIGNED NOT NULL,\n"
        "  groupnumber VARCHAR(255) NOT NULL DEFAULT '',\n  KEY group_number (groupnumber)\n) ENGINE=InnoDB;\n"
        "CREATE TABLE lesson (\n  timestart TEXT NOT NULL\n);\n");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(joined({tables.at("group").begin()->first, std::next(tables.at("group").begin())->first}),
              "groupnumber, id");
    EXPECT_EQ(tables.at("group").size(), 2u) << "a KEY line is not a column";
    EXPECT_EQ(tables.at("group").at("id"), "BIGINT UNSIGNED NOT NULL");
    EXPECT_TRUE(std::regex_match(tables.at("lesson").at("timestart"), ColumnTypeOf.at("text")));
    EXPECT_TRUE(std::regex_match(tables.at("group").at("groupnumber"), ColumnTypeOf.at("text")));
    EXPECT_FALSE(std::regex_match(tables.at("group").at("id"), ColumnTypeOf.at("text")));

    const auto kinds = kindsOf(
        "const text = (key, label) => ({ key });\n"
        "export const a = {\n  path: \"/api/a/\",\n  fields: [text(\"One\", \"x\"), ref(\"Two\", \"y\", refs.b)],\n};\n"
        "export const b = { path: \"/api/b/\", fields: [flag( \"Three\", \"z\")] };\n");
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].path, "/api/a/");
    EXPECT_EQ(kinds[0].fields, (std::vector<std::pair<std::string, std::string>>{{"text", "One"}, {"ref", "Two"}}));
    EXPECT_EQ(kinds[1].fields, (std::vector<std::pair<std::string, std::string>>{{"flag", "Three"}}));
}

}  // namespace
