#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "records/models.hpp"
#include "records/record.hpp"

namespace {

struct NameCase {
    std::string_view field;
    std::string_view column;
};

class ColumnNameFor : public testing::TestWithParam<NameCase> {};

TEST_P(ColumnNameFor, FollowsTheNamingRule) {
    EXPECT_EQ(records::columnNameFor(GetParam().field), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ColumnNameFor,
    testing::Values(NameCase{"ID", "id"}, NameCase{"IDSpecialty", "id_specialty"},
                    NameCase{"IDStype", "id_stype"},
                    NameCase{"ID_professionalmodule", "id_professionalmodule"},
                    NameCase{"IsEvenWeek", "is_even_week"},
                    NameCase{"Hoursquantitytotal", "hoursquantitytotal"},
                    NameCase{"Name", "name"}, NameCase{"idepentwork", "idepentwork"},
                    // Capitals in a row are one word; only lower-then-upper splits.
                    NameCase{"ABC", "abc"}, NameCase{"IDID", "id_id"},
                    // An underscore already there is kept and gets no neighbour.
                    NameCase{"Is_Even", "is_even"}, NameCase{"a_", "a_"}, NameCase{"", ""}));

// Storage relies on the field tables matching the naming rule and on every stored record
// keeping its key in the field "ID" with column "id"; a typo in models.hpp shows up here.
template <class R>
void expectStoredFieldsFollowRule() {
    const std::string_view table = records::RecordInfo<R>::table;
    EXPECT_FALSE(table.empty());
    int idFields = 0;
    for (const auto& field : records::RecordInfo<R>::fields) {
        if (field.column.empty()) continue;
        EXPECT_EQ(field.column, records::columnNameFor(field.name)) << table << "." << field.name;
        if (field.column == "id") {
            ++idFields;
            EXPECT_EQ(field.name, "ID") << table;
        }
    }
    EXPECT_EQ(idFields, 1) << table;
}

template <class... R>
std::set<std::string_view> checkStoredRecords() {
    (expectStoredFieldsFollowRule<R>(), ...);
    return {records::RecordInfo<R>::table...};
}

TEST(StoredRecords, ColumnsFollowTheNamingRule) {
    using namespace records;
    const auto tables =
        checkStoredRecords<Attestation, Building, Classroom, Cycle, Group, Lesson,
                           Professionalmodule, Schedule, Scheduleofgroup, Semester, Specialty,
                           Studyplan, Subject, Subjectofgroup, Subjectofplan, Subjecttype,
                           Teacher, College, Collegerule, Division, Groupsemester>();
    EXPECT_EQ(tables.size(), 21u) << "two records share a table";
}

}  // namespace
