#include "metadata/Title.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

using namespace folio;

namespace {
std::string Cp(const char* utf8) { return cp1251::FromUtf8(utf8); }
} // namespace

TEST(Title, IsBuiltFromTheTemplateAndCutTo30Characters)
{
    struct Case { const char* nameTemplate; std::optional<std::string> author; const char* name; const char* title; };
    const Case cases[] = {
        {"%A - %N", "Толстой Л. Н.", "Война и мир", "Толстой Л.Н. - Война и мир"},
        {"%A - %N", std::nullopt, "Война и мир", "не указан - Война и мир"},
        {"%A - %N", "Салтыков-Щедрин", "История одного города", "Салтыков-Щедрин - История одно"},
        {"%X%A: %N", "Гоголь Н.", "Нос", "Гоголь Н.: Нос"},
        {"%N%", "Гоголь Н.", "Нос", "Нос"},
        {"%%N", "Гоголь Н.", "Нос", "N"},
        {"%a %n", "Гоголь Н.", "Нос", " "},
        {"Книга", "Гоголь Н.", "Нос", "Книга"},
        {"%A", "Б.", "", "Б."},
        {"%A", "", "", ""},
        {"%N", std::nullopt, "Очень длинное название книги, длиннее тридцати", "Очень длинное название книги, "},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> author = c.author ? std::optional(Cp(c.author->c_str())) : std::nullopt;
        const std::string title = BuildTitle(Cp(c.nameTemplate), author, Cp(c.name));
        EXPECT_EQ(cp1251::ToUtf8(title), c.title) << c.nameTemplate << " " << c.name;
        EXPECT_LE(title.size(), kTitleLength);
    }
    EXPECT_EQ(BuildTitle("%A - %N", Cp("Толстой Л. Н."), Cp("Война и мир")).size(), 26u);
}

TEST(Title, AnAuthorLosesOnlyTheBlankBetweenHisInitials)
{
    EXPECT_EQ(TitleAuthor(Cp("Толстой Л. Н.")), Cp("Толстой Л.Н."));
    EXPECT_EQ(TitleAuthor(Cp("Гоголь Н.")), Cp("Гоголь Н."));
    EXPECT_EQ(TitleAuthor(Cp("Толстой Л.Н.")), Cp("Толстой Л.Н."));
    EXPECT_EQ(TitleAuthor(Cp("Дюма А. (отец).")), Cp("Дюма А. (отец)."));
    EXPECT_EQ(TitleAuthor(Cp("Горький")), Cp("Горький"));
    EXPECT_EQ(TitleAuthor("A."), "A.");
}
