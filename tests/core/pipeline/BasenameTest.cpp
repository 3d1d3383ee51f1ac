#include "pipeline/Basename.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

namespace {

using pipelinetest::Cp;

TEST(Basename, FirstAuthorsPrefixAndTheTransliteratedName)
{
    pipelinetest::ProgramFolder pf;
    pf.Config().WriteString("authors", Cp("Пушкин А."), "7");
    pf.Config().WriteString("authors", Cp("Другой"), "8");
    const folio::BasenameResult r = folio::PrepareBasename(pf.Db(), pf.Project(), Cp("Война и мир"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.basename, "abc_wojnaimir");
    EXPECT_EQ(pf.Config().ReadString("files", "basename", ""), "abc_wojnaimir");
    EXPECT_EQ(folio::PrepareBasename(pf.Db(), pf.Project(), "WAR-2_x, (y)!").basename, "abc_war-2_xy");
}

TEST(Basename, GivesUpWithTheWorkbenchMessagesAndWritesNothing)
{
    pipelinetest::ProgramFolder pf;
    folio::BasenameResult r = folio::PrepareBasename(pf.Db(), pf.Project(), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, folio::kNoAuthorMessage);

    pf.Config().WriteString("authors", "Someone", "99");
    r = folio::PrepareBasename(pf.Db(), pf.Project(), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, folio::kUnknownAuthorMessage);
    EXPECT_FALSE(pf.Config().ValueExists("files", "basename"));
}

TEST(Basename, AnAuthorValueThatIsNotANumberMeansAuthorOne)
{
    pipelinetest::ProgramFolder pf;
    testsupport::writeFile(pf / "db/authors.tbl", "id_authors\tat_name\tat_prefix\r\n1\tA\tfirst\r\n");
    pf.Config().WriteString("authors", "A", "abc");
    EXPECT_EQ(folio::PrepareBasename(pf.Db(), pf.Project(), "n").basename, "first_n");
}

} // namespace
