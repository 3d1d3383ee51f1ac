/*
 * Sorts names converted to cp1251 with ListLess and checks the order. Case is ignored, Ё names
 * follow every Е name and precede Ж, a leading space and digits come first, and Latin comes before
 * Cyrillic. Абрамов lands before абрамов.
 */
#include "text/Cp1251.h"
#include "text/ListOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(ListOrder, LettersWithoutRegardToCaseYoBesideYeLatinBeforeCyrillic)
{
    std::vector<std::string> names;
    for (const char* n : {"яков", "Ёлкин", "Ежов", "Жуков", "а", "Абрамов", "абрамов", "Zola", "adams", "1984", " Пробел",
                          "Еж", "Ёж"})
        names.push_back(folio::cp1251::FromUtf8(n));
    std::sort(names.begin(), names.end(), folio::ListLess);
    std::vector<std::string> shown;
    for (const std::string& n : names) shown.push_back(folio::cp1251::ToUtf8(n));
    EXPECT_EQ(shown, (std::vector<std::string>{" Пробел", "1984", "adams", "Zola", "а", "Абрамов", "абрамов", "Еж", "Ежов",
                                               "Ёж", "Ёлкин", "Жуков", "яков"}));
}
