// The names a workbook makes for sheets from records' names: valid for a spreadsheet program, as
// close to the record's name as that allows, and never one another sheet has in any letter case;
// and every name made is one that Workbook::addSheet takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/workbook.hpp"

using namespace workbook;

namespace {

std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

TEST(FreeSheetName, MakesAnyNameValid) {
    const struct {
        const char* what;
        std::string wanted;
        std::string made;
    } cases[] = {
        {"a group", "ИС-21", "ИС-21"},
        {"a teacher", "Иванова А.С.", "Иванова А.С."},
        {"forbidden characters", "ИС/21*[a]:b?\\c", "ИС_21__a__b__c"},
        {"control characters", "a\tb\nc", "a_b_c"},
        {"what XML cannot hold", "a\xEF\xBF\xBE" "b\xEF\xBF\xBF", "a_b_"},
        {"a byte that is not UTF-8", "a\xFF" "b", "a_b"},
        {"quotes at either end", "'quoted''", "quoted"},
        {"a quote inside", "it's", "it's"},
        {"nothing", "", "Лист"},
        {"only quotes", "'''", "Лист"},
        {"Excel's own name", "history", "history (2)"},
        {"31 Cyrillic letters", repeated("Я", 31), repeated("Я", 31)},
        {"40 Cyrillic letters", repeated("Я", 40), repeated("Я", 31)},
        {"cut before a quote", repeated("x", 30) + "'y", repeated("x", 30)},
        // Excel counts UTF-16 units: a character beyond U+FFFF is two of them.
        {"16 emoji", repeated("😀", 16), repeated("😀", 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workbook book;
        EXPECT_EQ(freeSheetName(book, c.wanted), c.made);
        Sheet* sheet = nullptr;
        EXPECT_FALSE(book.addSheet(c.made, sheet)) << "the made name is refused";
    }
}

TEST(FreeSheetName, ANameTakenInAnyLetterCaseGetsANumberWithinTheLimit) {
    const std::string long35 = repeated("Ж", 35);
    const struct {
        std::string wanted;
        std::string made;
    } sheets[] = {
        {"ИС-21", "ИС-21"},
        {"ис-21", "ис-21 (2)"},
        {"Ис-21", "Ис-21 (3)"},
        {"ис-21 (2)", "ис-21 (2) (2)"},
        {"Ёлка", "Ёлка"},
        {"ёЛКА", "ёЛКА (2)"},
        {"Room", "Room"},
        {"ROOM", "ROOM (2)"},
        {long35, repeated("Ж", 31)},
        {long35, repeated("Ж", 27) + " (2)"},
        {repeated("ж", 31), repeated("ж", 27) + " (3)"},
    };
    Workbook book;
    for (const auto& s : sheets) EXPECT_EQ(book.addSheetLike(s.wanted).Name, s.made) << s.wanted;

    // The same names, one after another, are what addSheet itself takes: valid and all different
    // to a spreadsheet program, which the case of Cyrillic letters does not fool either.
    Workbook again;
    Sheet* sheet = nullptr;
    for (const Sheet& made : book.sheets) EXPECT_FALSE(again.addSheet(made.Name, sheet)) << made.Name;
    EXPECT_EQ(again.addSheet("иС-21", sheet), WorkbookError::SheetNameUsed);
    EXPECT_EQ(again.addSheet("ЁЛКА", sheet), WorkbookError::SheetNameUsed);
    EXPECT_EQ(again.addSheet("HISTORY", sheet), WorkbookError::SheetNameInvalid);
}

}  // namespace
