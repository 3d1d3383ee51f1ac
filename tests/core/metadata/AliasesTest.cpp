/*
 * Checks author aliases against the fixture's tables. FindAuthorId matches a full name with letter
 * case counting, and ReadAliases lists an author's aliases in table order. AddAlias refuses an
 * alias the author already has but accepts it for another author. AuthorsNamedInText finds the
 * authors whose aliases occur in a text.
 */
#include "metadata/Aliases.h"

#include "MetadataFixture.h"

#include <gtest/gtest.h>

using namespace folio;
using metadatatest::Cp;
using metadatatest::MetadataFolder;

TEST(Aliases, AnAuthorsAliasesAreHisRowsInTableOrder)
{
    MetadataFolder f;
    EXPECT_EQ(FindAuthorId(f.db, Cp("Толстой Л. Н.")), 12);
    // Only the first letter's case differs from the line above, and the lookup fails.
    EXPECT_EQ(FindAuthorId(f.db, Cp("толстой Л. Н.")), std::nullopt);
    EXPECT_EQ(ReadAliases(f.db, 12), (std::vector<std::string>{Cp("Толстой"), Cp("Л. Толстой")}));
    EXPECT_EQ(ReadAliases(f.db, 7), (std::vector<std::string>{Cp("Аксаков")}));
    EXPECT_TRUE(ReadAliases(f.db, 30).empty());
}

TEST(Aliases, AnAliasTheAuthorHasIsRefusedAndOneOfAnotherAuthorAccepted)
{
    MetadataFolder f;
    const std::string before = f.table("aliases.tbl");
    EXPECT_EQ(AddAlias(f.db, 12, Cp("Л. Толстой")), AddAliasResult::AlreadyThere);
    // A refused alias leaves the table file byte for byte as it was.
    EXPECT_EQ(f.table("aliases.tbl"), before);

    EXPECT_EQ(AddAlias(f.db, 7, Cp("Толстой")), AddAliasResult::Added);
    EXPECT_EQ(AddAlias(f.db, 12, Cp("толстой")), AddAliasResult::Added); // letter case counts
    // New rows are appended at the end, in call order, each ending in CRLF.
    EXPECT_EQ(f.table("aliases.tbl"), before + Cp("7\tТолстой\r\n12\tтолстой\r\n"));
    EXPECT_EQ(ReadAliases(f.db, 7), (std::vector<std::string>{Cp("Аксаков"), Cp("Толстой")}));
}

TEST(Aliases, AuthorsAreFoundByTheirAliasesInTheText)
{
    MetadataFolder f;
    // The row "7\t" has an empty alias, and lowercase "аксаков" is the only alias given to author
    // 7.
    f.writeTable("aliases.tbl", "id_authors\tal_name",
                 {"12\tТолстой", "99\tГоголь", "7\t", "30\tБулгаков", "7\tаксаков", "12\tЛ. Н."});
    struct Case { const char* text; std::vector<std::string> authors; };
    const Case cases[] = {
        {"Л. Н. Толстой\r\nВойна и мир\r\n", {"Толстой Л. Н.", "Толстой Л. Н."}},
        {"Гоголь. Нос", {}},                         // the alias's author is not in the table
        {"С. Т. Аксаков, Детские годы", {}},         // letter case counts
        {"Булгаков и Толстой", {"Толстой Л. Н.", "Булгаков М."}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const auto& a : c.authors) expected.push_back(Cp(a));
        // Matches come in alias-table order, not text order. Author 12 appears twice in the first
        // case because two of its aliases occur. In "Булгаков и Толстой", author 12's row precedes
        // author 30's, so Tolstoy comes first.
        EXPECT_EQ(AuthorsNamedInText(f.db, Cp(c.text)), expected) << c.text;
    }
}
