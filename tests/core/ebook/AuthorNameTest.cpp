/*
 * Checks that SplitAuthorName turns a "Last I.M." name into last, first and middle parts. Any
 * other shape is kept whole as a nickname, with the same answer on UTF-8 and on cp1251 input. The
 * test also covers how Display and FileAs order the parts, and how DescriptionParagraphs strips
 * tags, decodes some entities and drops paragraphs left blank.
 */
#include "ebook/AuthorName.h"

#include "ebook/BookMetadata.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

// The expected parts are UTF-8; an empty string means that part must stay empty.
struct Case {
    const char* name;
    const char *last, *first, *middle, *nickname;
};

TEST(AuthorName, SiteNamesSplitIntoLastFirstMiddleOrStayWhole)
{
    const Case cases[] = {
        {"Толстой Л.Н.", "Толстой", "Л.", "Н.", ""},
        {"Толстой Л. Н.", "Толстой", "Л.", "Н.", ""},
        {"  Салтыков-Щедрин М.Е. ", "Салтыков-Щедрин", "М.", "Е.", ""},
        {"Пушкин А.", "Пушкин", "А.", "", ""},
        {"Doyle A.C.", "Doyle", "A.", "C.", ""},
        {"Козьма Прутков", "", "", "", "Козьма Прутков"},
        {"Толстой", "", "", "", "Толстой"},
        {"Толстой Л.Н.К.", "", "", "", "Толстой Л.Н.К."},
        {"Толстой Лев Н.", "", "", "", "Толстой Лев Н."},
        {"Толстой ЛН", "", "", "", "Толстой ЛН"},
        {"Саша Черный-2 А.", "", "", "", "Саша Черный-2 А."},
    };
    for (const Case& c : cases) {
        // The same answer on UTF-8 and on cp1251.
        for (const bool utf8 : {true, false}) {
            // In the cp1251 round the same name is converted first, so both encodings meet the
            // same rules.
            const std::string in = utf8 ? c.name : folio::cp1251::FromUtf8(c.name);
            folio::AuthorName a = folio::SplitAuthorName(in, utf8);
            if (!utf8) {
                // The cp1251 results are turned back into UTF-8 so they can be compared with the
                // UTF-8 expectations.
                for (std::string* s : {&a.last, &a.first, &a.middle, &a.nickname}) *s = folio::cp1251::ToUtf8(*s);
            }
            EXPECT_EQ(a.last, c.last) << c.name << utf8;
            EXPECT_EQ(a.first, c.first) << c.name << utf8;
            EXPECT_EQ(a.middle, c.middle) << c.name << utf8;
            EXPECT_EQ(a.nickname, c.nickname) << c.name << utf8;
        }
    }
    const folio::AuthorName tolstoy = folio::SplitAuthorName("Толстой Л.Н.", true);
    // Display puts the initials before the surname, separated by spaces.
    EXPECT_EQ(tolstoy.Display(), "Л. Н. Толстой");
    // FileAs puts the surname first, then a comma, then the initials.
    EXPECT_EQ(tolstoy.FileAs(), "Толстой, Л. Н.");
    // A whole name kept as a nickname is filed exactly as written.
    EXPECT_EQ(folio::SplitAuthorName("Козьма Прутков", true).FileAs(), "Козьма Прутков");
}

TEST(DescriptionParagraphs, MarkupGoesEntitiesAreDecodedBlankLinesDrop)
{
    // A lone '<' is not a tag, so "a < b" stays as it is. "&copy;" is not decoded. "   <p></p>"
    // drops out because nothing is left once the tags are stripped.
    EXPECT_EQ(folio::DescriptionParagraphs({"   Текст <b>жирный</b> &amp; &lt;угол&gt;&nbsp;x", "   <p></p>",
                                            "<p><div align=right><i>(c) shop</i></div></p>", "a < b", "&copy;"}),
              (std::vector<std::string>{"Текст жирный & <угол> x", "(c) shop", "a < b", "&copy;"}));
}

} // namespace
