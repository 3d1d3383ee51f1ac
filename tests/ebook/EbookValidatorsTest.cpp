// The EPUB and FB2 books through their validators: epubcheck (0 errors, 0 warnings) and
// xmllint against the FictionBook schema. A test executable of its own, with a long time
// limit: each epubcheck run starts a Java machine.
#include "../core/ebook/EbookProject.h"

namespace {

using ebooktest::EbookBuilders;
using ebooktest::ExpectEpubcheckClean;
using ebooktest::ExpectFb2Valid;

TEST_F(EbookBuilders, BothBooksPassTheirValidatorsWithEveryPieceOfMetadata)
{
    for (const char* cover : {"cover.png", "cover.jpg"}) {
        SetCover(testsupport::readFile(ebooktest::DataDir() + "/" + cover));
        const folio::EbookBuilds b = Build();
        ASSERT_EQ(b.results.size(), 2u);
        for (const auto& r : b.results) ASSERT_TRUE(r.Built()) << r.FullMessage();
        EXPECT_EQ(b.results[0].file, pf.Jobs() + "abc_kniga.epub");
        EXPECT_EQ(b.results[1].file, pf.Jobs() + "abc_kniga.fb2");
        EXPECT_TRUE(Flag("SCreateEPUBCB"));
        EXPECT_TRUE(Flag("SCreateFB2CB"));
        ExpectEpubcheckClean(folio::EpubFile(target));
        ExpectFb2Valid(folio::Fb2File(target));
    }
}

// Both novels, processed as a project's source is, give books that pass the validators.
TEST(EbookNovels, BothNovelsMakeValidBooks)
{
    for (const char* novel : {"anna-karenina.utf8.txt.gz", "brothers-karamazov.utf8.txt.gz"}) {
        pipelinetest::ProgramFolder pf;
        const folio::OutputTarget target{pf.Project(), pf.Jobs(), pf.Program(), "novel"};
        testsupport::writeFile(target.TextFile(), folio::JoinTextLines(ebooktest::ProcessedNovel(novel, 0)));
        testsupport::writeFile(pf.Project() + "project.cfg", "");
        const folio::EbookBuilds b = folio::BuildEbooks(target, {true, true}, pf.Db(), "Novel");
        for (const auto& r : b.results) ASSERT_TRUE(r.Built()) << novel << ": " << r.FullMessage();
        ExpectEpubcheckClean(folio::EpubFile(target));
        ExpectFb2Valid(folio::Fb2File(target));
    }
}

} // namespace
