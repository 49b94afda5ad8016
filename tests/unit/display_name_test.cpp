// The teacher display name of the generator's files: initials of two bytes that never split a
// UTF-8 character.

#include <gtest/gtest.h>

#include "api/display_name.hpp"

namespace {

TEST(DisplayName, InitialsTakeWholeCharactersUpToTwoBytes) {
    const struct {
        const char* name;
        const char* surname;
        const char* patronymic;
        const char* expected;
    } cases[] = {
        {"Анна", "Ильина", "Сергеевна", "Анна И.С."},
        {"John", "Smith", "Paul", "John Sm.Pa."},
        {"Ёж", "Sи", "иS", "Ёж S.и."},          // an ASCII letter then half a Cyrillic one: only the first
        {"A", "S", "", "A S.."},                 // shorter parts give what they have
        {"", "", "", " .."},                     // the zero record of a missing teacher
        {"Ли", "李小", "😀x", "Ли 李.😀."},      // a first character beyond two bytes is kept whole
        {"X", "\xff\xfe\xfd", "a\xffz", "X \xff\xfe.a\xff."},  // stray bytes count one each
    };
    for (const auto& c : cases) {
        records::Teacher teacher;
        teacher.Name = c.name;
        teacher.Surname = c.surname;
        teacher.Patronymic = c.patronymic;
        EXPECT_EQ(api::displayName(teacher), c.expected) << c.surname << " / " << c.patronymic;
    }
}

}  // namespace
