// The API's JSON rules: how request bodies decode into records and how replies are written.

#include <gtest/gtest.h>

#include "records/json_read.hpp"
#include "records/json_write.hpp"
#include "records/models.hpp"

using namespace records;

namespace {

struct DecodeCase {
    const char* body;
    bool ok;
    Teacher expected;  // compared only when ok
};

bool same(const Teacher& a, const Teacher& b) {
    return a.ID == b.ID && a.Name == b.Name && a.IDClassroom == b.IDClassroom && a.Surname == b.Surname &&
           a.Patronymic == b.Patronymic;
}

}  // namespace

TEST(JsonDecode, TeacherBodies) {
    const DecodeCase cases[] = {
        {R"({"ID":3,"Name":"Анна","IDClassroom":7,"Surname":"Ильина","Patronymic":"С"})", true,
         {3, "Анна", 7, "Ильина", "С"}},
        // keys: exact, then without regard to case; unknown keys (of any shape) ignored
        {R"({"id":4,"NAME":"x","extra":{"a":[1,{"b":null}]},"Other":[1,2]})", true, {4, "x", 0, "", ""}},
        // the later key for the same field wins, whatever its spelling
        {R"({"name":"a","Name":"b","NAME":"c"})", true, {0, "c", 0, "", ""}},
        {R"({"Name":"a","name":"b"})", true, {0, "b", 0, "", ""}},
        // null keeps what an earlier key put there, and a missing key leaves zero
        {R"({"Name":"a","name":null,"ID":null})", true, {0, "a", 0, "", ""}},
        // null as the whole body is the zero record; only the first value is read
        {"null", true, {}},
        {R"( {"ID":1} garbage)", true, {1, "", 0, "", ""}},
        {R"({"ID":1}{"ID":2})", true, {1, "", 0, "", ""}},
        {R"({"ID":18446744073709551615})", true, {18446744073709551615ull, "", 0, "", ""}},
        {R"({"ID":007})", false, {}},  // not JSON
        // unsigned fields take only plain non-negative integers
        {R"({"ID":-1})", false, {}},
        {R"({"ID":-0})", false, {}},
        {R"({"ID":1.0})", false, {}},
        {R"({"ID":1e2})", false, {}},
        {R"({"ID":18446744073709551616})", false, {}},
        {R"({"ID":"1"})", false, {}},
        {R"({"ID":true})", false, {}},
        {R"({"Name":5})", false, {}},
        {R"({"Name":["a"]})", false, {}},
        {R"({"Name":{}})", false, {}},
        // a body that is not an object (or null) fails
        {"", false, {}},
        {"   ", false, {}},
        {"[]", false, {}},
        {R"([{"ID":1}])", false, {}},
        {"\"text\"", false, {}},
        {"12", false, {}},
        {"true", false, {}},
        {R"({"ID":1)", false, {}},
        {R"({"ID":1,})", false, {}},
    };
    for (const auto& c : cases) {
        Teacher t;
        std::string error;
        const bool ok = json::decode(c.body, t, error);
        EXPECT_EQ(ok, c.ok) << c.body << " -> " << error;
        if (ok && c.ok) {
            EXPECT_TRUE(same(t, c.expected)) << c.body;
        }
        if (!ok) {
            EXPECT_FALSE(error.empty()) << c.body;
        }
    }
}

TEST(JsonDecode, BooleansAndCaseFoldingBeyondAscii) {
    Classroom room;
    std::string error;
    ASSERT_TRUE(json::decode(R"({"Iscomputer":true,"PLACEQUANTITY":30})", room, error)) << error;
    EXPECT_TRUE(room.Iscomputer);
    EXPECT_EQ(room.Placequantity, 30u);
    EXPECT_FALSE(json::decode(R"({"Iscomputer":1})", room, error));
    EXPECT_FALSE(json::decode(R"({"Iscomputer":"true"})", room, error));

    // U+017F (long s) folds to s and U+212A (Kelvin sign) to k, as Unicode case folding says.
    Teacher t;
    ASSERT_TRUE(json::decode("{\"\xC5\xBFurname\":\"x\"}", t, error)) << error;
    EXPECT_EQ(t.Surname, "x");
    Studyplan plan;
    ASSERT_TRUE(json::decode(R"({"idspecialty":5})", plan, error));
    EXPECT_EQ(plan.IDSpecialty, 5u);
}

// A nullable text (a load row's Part): null is empty, "" a value of its own, anything but a string
// or null refused; written back as null or the string.
TEST(JsonDecode, NullableTextTakesAStringOrNull) {
    std::string error;
    Subjectofgroup row;
    ASSERT_TRUE(json::decode(R"({"Part":"Б1"})", row, error)) << error;
    EXPECT_EQ(row.Part, "Б1");
    ASSERT_TRUE(json::decode(R"({"Part":""})", row, error)) << error;
    EXPECT_EQ(row.Part, "");
    ASSERT_TRUE(json::decode(R"({"Part":null})", row, error)) << error;
    EXPECT_FALSE(row.Part);
    json::NullFields<Subjectofgroup> nulls{};
    ASSERT_TRUE(json::decodeMarkingNulls(R"({"Part":"A","part":null})", row, nulls, error)) << error;
    EXPECT_FALSE(row.Part);
    EXPECT_TRUE(nulls.back()) << "the later key's null is marked";
    EXPECT_FALSE(json::decode(R"({"Part":1})", row, error));
    EXPECT_EQ(error, "json: cannot unmarshal number into field Part of type *string");
    EXPECT_FALSE(json::decode(R"({"Part":["A"]})", row, error));

    row = Subjectofgroup{};
    const std::string empty = json::encode(row);
    EXPECT_NE(empty.find(R"("Pairslength":null,"Part":null})"), std::string::npos) << empty;
    row.Part = "Б2";
    row.Pairslength = 2;
    const std::string set = json::encode(row);
    EXPECT_NE(set.find(R"("Pairslength":2,"Part":"Б2"})"), std::string::npos) << set;
}

TEST(JsonDecode, FieldsWithoutColumnAreNeverTaken) {
    Subjectofplan s;
    std::string error;
    ASSERT_TRUE(json::decode(R"({"ID":1,"idepentwork":5,"consulthours":"not even a number"})", s, error)) << error;
    EXPECT_EQ(s.idepentwork, 0u);
    EXPECT_EQ(s.consulthours, 0u);
    EXPECT_EQ(json::encode(s), "{\"ID\":1,\"IDPlan\":0,\"IDSubject\":0,\"Hoursquantitytotal\":0}\n");
}

TEST(JsonDecode, InvalidUtf8IsRefusedEscapesAreDecoded) {
    Teacher t;
    std::string error;
    EXPECT_FALSE(json::decode("{\"Name\":\"a\xFF" "b\"}", t, error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(json::decode(R"({"Name":"\u0416\n"})", t, error)) << error;
    EXPECT_EQ(t.Name, "Ж\n");
}

TEST(JsonEncode, StringEscapes) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"<b>&", R"("\u003cb\u003e\u0026")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\r\t", R"("\n\r\t")"},
        {std::string("\x01\x1f\b\f", 4), R"("\u0001\u001f\u0008\u000c")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"Иванов", "\"Иванов\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
        {"a\xFF" "b", R"("a\ufffdb")"},
        {"\xC0\xAF", R"("\ufffd\ufffd")"},          // overlong
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
        {"\xE2\x82", R"("\ufffd\ufffd")"},  // cut short
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        // escapes between runs of plain bytes, and two-byte letters next to broken ones
        {"ab<cd\"ef", R"("ab\u003ccd\"ef")"},
        {"Ж\xE2\x80\xA8ж&", "\"Ж\\u2028ж\\u0026\""},
        {"Я\xD0", "\"Я\\ufffd\""},        // a lead byte at the very end
        {"\xD0" "a\xD0\xD0", R"("\ufffda\ufffd\ufffd")"},  // lead bytes without their follower
    };
    for (const auto& c : cases) {
        std::string out;
        json::appendString(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JsonEncode, RecordsInFieldOrderCompactWithLineFeed) {
    Classroom room{12, 30, true, 2, "A-101"};
    EXPECT_EQ(json::encode(room),
              "{\"ID\":12,\"Placequantity\":30,\"Iscomputer\":true,\"IDBuilding\":2,\"Name\":\"A-101\"}\n");
    EXPECT_EQ(json::encode(std::vector<Building>{}), "[]\n");
    EXPECT_EQ(json::encode(std::vector<Building>{{1, "x"}, {2, "y"}}),
              "[{\"ID\":1,\"Address\":\"x\"},{\"ID\":2,\"Address\":\"y\"}]\n");
    EXPECT_EQ(json::encode(Teacher{}), "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n");
    EXPECT_EQ(json::encodeMessage("Error", "strconv error"), "{\"Error\":\"strconv error\"}\n");
}
