#include "metadata/ChoiceModel.h"

#include "MetadataFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace folio;
using metadatatest::Cp;
using metadatatest::Cps;
using metadatatest::MetadataFolder;

namespace {

// What the observers heard, in order.
struct Heard : ChoiceObserver {
    std::vector<std::pair<long long, std::string>> chosen;
    int numbers = 0;
    void ChosenChanged(long long projectId, const ChoiceList& list) override
    {
        chosen.emplace_back(projectId, std::string(list.section));
    }
    void NumberLoaded() override { ++numbers; }
};

struct Model {
    MetadataFolder f;
    ChoiceModel model;
    Heard heard;
    Model() { model.AddObserver(heard); }
};

} // namespace

TEST(ChoiceModel, ListsTheProjectsChoiceAsStoredAndTellsNobody)
{
    Model m;
    testsupport::writeFile(m.f.config(), Cp("[authors]\r\nБулгаков М.=30\r\n[genres]\r\nПроза=5\r\nДетектив=3\r\n"));
    m.model.AddProject(1, m.f.project);
    m.model.AddProject(2, ""); // a project without a folder of its own
    EXPECT_EQ(m.model.Chosen(1, choicelists::Authors), Cps({"Булгаков М."}));
    EXPECT_EQ(m.model.Chosen(1, choicelists::Genres), Cps({"Проза", "Детектив"}));
    EXPECT_TRUE(m.model.Chosen(1, choicelists::Series).empty());
    EXPECT_TRUE(m.model.HasProject(2));
    EXPECT_FALSE(m.model.HasProject(3));
    EXPECT_TRUE(m.heard.chosen.empty());

    // A second row of the same id does not replace the first listing.
    testsupport::writeFile(m.f.config(), "");
    m.model.AddProject(1, m.f.project);
    EXPECT_EQ(m.model.Chosen(1, choicelists::Authors), Cps({"Булгаков М."}));
    m.model.Clear();
    EXPECT_FALSE(m.model.HasProject(1));
    EXPECT_TRUE(m.model.Chosen(1, choicelists::Authors).empty());
}

TEST(ChoiceModel, SavingWritesTheConfigKeepsWhatWasWrittenAndTells)
{
    Model m;
    m.model.AddProject(1, m.f.project);
    const auto saved = m.model.Save(1, m.f.project, m.f.db, choicelists::Series, Cps({"Нет такой", "Я - сыщик"}));
    EXPECT_EQ(saved, Cps({"Я - сыщик"}));
    EXPECT_EQ(m.f.configText(), "[series]\r\nЯ - сыщик=40\r\n");
    EXPECT_EQ(m.model.Chosen(1, choicelists::Series), Cps({"Я - сыщик"}));
    EXPECT_EQ(m.heard.chosen, (decltype(m.heard.chosen){{1, "series"}}));

    // A table that cannot be read keeps both the file and the model as they were, and nobody hears.
    std::filesystem::remove(m.f.dir / "db" / "series.tbl");
    EXPECT_ANY_THROW(m.model.Save(1, m.f.project, m.f.db, choicelists::Series, {}));
    EXPECT_EQ(m.model.Chosen(1, choicelists::Series), Cps({"Я - сыщик"}));
    EXPECT_EQ(m.heard.chosen.size(), 1u);
}

TEST(ChoiceModel, AProjectNotListedGetsItsSectionEmptiedAndNobodyHears)
{
    Model m;
    testsupport::writeFile(m.f.config(), Cp("[genres]\r\nПроза=5\r\n"));
    EXPECT_TRUE(m.model.Save(7, m.f.project, m.f.db, choicelists::Genres, Cps({"Детектив"})).empty());
    EXPECT_EQ(m.f.configText(), "[genres]\r\n");
    EXPECT_FALSE(m.model.HasProject(7));
    EXPECT_TRUE(m.heard.chosen.empty());
}

TEST(ChoiceModel, AuthorsFoundByAliasesReplaceTheChoiceInListOrder)
{
    Model m;
    testsupport::writeFile(m.f.config(), Cp("[authors]\r\nБулгаков М.=30\r\n"));
    m.model.AddProject(1, m.f.project);
    // Tolstoy's alias comes first in the text and twice; the list puts Aksakov first.
    m.model.ChooseAuthorsNamedIn(1, m.f.project, m.f.db, Cp("Л. Толстой, Толстой и Аксаков"));
    EXPECT_EQ(m.f.configText(), "[authors]\r\nАксаков С.=7\r\nТолстой Л. Н.=12\r\n");
    EXPECT_EQ(m.model.Chosen(1, choicelists::Authors), Cps({"Аксаков С.", "Толстой Л. Н."}));
    EXPECT_EQ(m.heard.chosen, (decltype(m.heard.chosen){{1, "authors"}}));

    m.model.ChooseAuthorsNamedIn(1, m.f.project, m.f.db, Cp("Без автора"));
    EXPECT_EQ(m.f.configText(), "[authors]\r\n");
    EXPECT_TRUE(m.model.Chosen(1, choicelists::Authors).empty());
}

TEST(ChoiceModel, TheFirstAuthorIsTheFirstInListOrderThatTheTableStillHas)
{
    Model m;
    testsupport::writeFile(m.f.config(),
                           Cp("[authors]\r\nТолстой Л. Н.=12\r\nАбрамов Ф.=99\r\nБулгаков М.=30\r\n"));
    m.model.AddProject(1, m.f.project);
    EXPECT_EQ(m.model.FirstAuthor(1, m.f.db), Cp("Булгаков М.")); // "Абрамов Ф." is not in the table
    EXPECT_EQ(m.model.FirstAuthor(2, m.f.db), std::nullopt);
}

TEST(ChoiceModel, TheNumberIsSavedIntoTheProjectItWasLoadedFor)
{
    Model m;
    testsupport::writeFile(m.f.config(), "[options]\r\nInSeriesNoEdit=12\r\n");
    m.model.EditNumber("3");
    m.model.SaveNumber(m.f.project); // loaded for no project: nothing is written
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=12\r\n");

    m.model.LoadNumber(1, m.f.project);
    EXPECT_EQ(m.model.Number(), "12");
    EXPECT_EQ(m.model.NumberProject(), 1);
    EXPECT_EQ(m.heard.numbers, 1);
    m.model.EditNumber("7");
    EXPECT_EQ(m.heard.numbers, 1); // typing is not a load
    m.model.SaveNumber(m.f.project);
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=7\r\n");

    m.model.ForgetNumberProject();
    m.model.EditNumber("8");
    m.model.SaveNumber(m.f.project);
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=7\r\n");

    // A project without a folder loads an empty number.
    m.model.LoadNumber(2, "");
    EXPECT_EQ(m.model.Number(), "");
    EXPECT_EQ(m.model.NumberProject(), 2);
}

TEST(ChoiceModel, ANumberTheEditorLeftAloneKeepsWhatAnotherProgramWrote)
{
    Model m;
    testsupport::writeFile(m.f.config(), "[options]\r\nInSeriesNoEdit=12\r\n");
    m.model.LoadNumber(1, m.f.project);
    testsupport::writeFile(m.f.config(), "[options]\r\nInSeriesNoEdit=4\r\n"); // folio set --number 4
    m.model.EditNumber("12"); // the edit shows the loaded number again
    m.model.SaveNumber(m.f.project);
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=4\r\n");

    // Typed: the editor's number wins, once; after the save it counts as loaded.
    m.model.EditNumber("5");
    m.model.SaveNumber(m.f.project);
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=5\r\n");
    testsupport::writeFile(m.f.config(), "[options]\r\nInSeriesNoEdit=6\r\n");
    m.model.SaveNumber(m.f.project);
    EXPECT_EQ(m.f.configText(), "[options]\r\nInSeriesNoEdit=6\r\n");
}

TEST(ChoiceModel, ReloadingReadsWhatAnotherProgramChoseAndTellsOfEachChangedList)
{
    Model m;
    testsupport::writeFile(m.f.config(), Cp("[authors]\r\nБулгаков М.=30\r\n[genres]\r\nПроза=5\r\n"));
    m.model.AddProject(1, m.f.project);
    m.model.ReloadProject(1, m.f.project); // nothing changed: nobody hears
    EXPECT_TRUE(m.heard.chosen.empty());

    // folio set --authors ... --series ...
    testsupport::writeFile(m.f.config(), Cp("[authors]\r\nАксаков С.=7\r\n[genres]\r\nПроза=5\r\n[series]\r\nЯ - сыщик=40\r\n"));
    m.model.ReloadProject(1, m.f.project);
    EXPECT_EQ(m.model.Chosen(1, choicelists::Authors), Cps({"Аксаков С."}));
    EXPECT_EQ(m.model.Chosen(1, choicelists::Series), Cps({"Я - сыщик"}));
    EXPECT_EQ(m.heard.chosen, (decltype(m.heard.chosen){{1, "authors"}, {1, "series"}}));

    // A project not listed stays unlisted.
    m.model.ReloadProject(2, m.f.project);
    EXPECT_FALSE(m.model.HasProject(2));
}
