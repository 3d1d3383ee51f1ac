#include "metadata/ProjectChoice.h"

#include "MetadataFixture.h"

#include <gtest/gtest.h>

using namespace folio;
using metadatatest::Cp;
using metadatatest::Cps;
using metadatatest::MetadataFolder;

TEST(ProjectChoice, ListsAreFilledInTableOrder)
{
    MetadataFolder f;
    EXPECT_EQ(ReadListNames(f.db, choicelists::Genres), Cps({"Проза", "Детектив", "Фантастика"}));
    EXPECT_EQ(ReadListNames(f.db, choicelists::Authors), Cps({"Толстой Л. Н.", "Аксаков С.", "Булгаков М."}));
}

TEST(ProjectChoice, SavedEntriesKeepTheListOrderWithTheirIds)
{
    MetadataFolder f;
    testsupport::writeFile(f.config(), "[options]\r\nStoryCB=1\r\n[authors]\r\nOld=1\r\n[files]\r\nsource=a.txt\r\n");
    IniFile config(f.config());
    const auto saved = SaveChoice(config, f.db, choicelists::Authors, Cps({"Аксаков С.", "Толстой Л. Н."}));
    EXPECT_EQ(saved, Cps({"Аксаков С.", "Толстой Л. Н."}));
    EXPECT_EQ(f.configText(), "[options]\r\nStoryCB=1\r\n[authors]\r\nАксаков С.=7\r\nТолстой Л. Н.=12\r\n"
                              "[files]\r\nsource=a.txt\r\n");
    const auto entries = ReadProjectChoice(config, "authors");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, Cp("Толстой Л. Н."));
    EXPECT_EQ(entries[1].id, "12");
}

TEST(ProjectChoice, NothingSelectedEmptiesTheSection)
{
    MetadataFolder f;
    IniFile config(f.config());
    SaveChoice(config, f.db, choicelists::Genres, Cps({"Проза", "Фантастика"}));
    EXPECT_EQ(ReadChoiceNames(config, "genres"), Cps({"Проза", "Фантастика"}));
    EXPECT_TRUE(SaveChoice(config, f.db, choicelists::Genres, {}).empty());
    EXPECT_TRUE(ReadChoiceNames(config, "genres").empty());
    EXPECT_EQ(f.configText(), "[genres]\r\n");
}

TEST(ProjectChoice, EntriesWithoutATableRowAreLeftOut)
{
    MetadataFolder f;
    IniFile config(f.config());
    const auto saved = SaveChoice(config, f.db, choicelists::Series, Cps({"Нет такой", "Я - сыщик"}));
    EXPECT_EQ(saved, Cps({"Я - сыщик"}));
    EXPECT_EQ(f.configText(), "[series]\r\nЯ - сыщик=40\r\n");
}

TEST(ProjectChoice, AnyNameOfAReferenceListComesBackUnchanged)
{
    MetadataFolder f;
    const std::vector<std::string> names{"Серия = вторая", "[Тома]", "Книги]", ";Сборник", "  Отступ",
                                         "Хвост  ", "Заметки 100%", "%41", "ФАНТАСТИКА", "Фантастика",
                                         "\u0098 байт"};
    std::vector<std::string> rows;
    for (size_t i = 0; i < names.size(); ++i) rows.push_back(std::to_string(100 + i) + "\t" + names[i]);
    f.writeTable("series.tbl", "id_series\tsr_name", rows);

    IniFile config(f.config());
    const auto stored = Cps(names);
    EXPECT_EQ(SaveChoice(config, f.db, choicelists::Series, stored), stored);
    EXPECT_EQ(ReadChoiceNames(config, "series"), stored);
    const auto entries = ReadProjectChoice(config, "series");
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].name, stored[i]) << names[i];
        EXPECT_EQ(entries[i].id, std::to_string(100 + i)) << names[i];
    }
    // Ordinary names are stored as they always were.
    EXPECT_EQ(f.configText(), "[series]\r\nСерия %3D вторая=100\r\n%5BТома%5D=101\r\nКниги%5D=102\r\n"
                              "%3BСборник=103\r\n%20%20Отступ=104\r\nХвост%20%20=105\r\nЗаметки 100%=106\r\n"
                              "%2541=107\r\nФАНТАСТИКА=108\r\n%D4%E0%ED%F2%E0%F1%F2%E8%EA%E0=109\r\n"
                              "%98 байт=110\r\n");
}

TEST(ProjectChoice, AMissingTableFailsAndKeepsTheOldChoice)
{
    MetadataFolder f;
    IniFile config(f.config());
    SaveChoice(config, f.db, choicelists::Genres, Cps({"Проза"}));
    std::filesystem::remove(f.dir / "db" / "genres.tbl");
    EXPECT_ANY_THROW(SaveChoice(config, f.db, choicelists::Genres, Cps({"Детектив"})));
    EXPECT_EQ(ReadChoiceNames(config, "genres"), Cps({"Проза"}));
}

TEST(ProjectChoice, NamesNoKeyCanTellApartAreRefusedAndKeepTheOldChoice)
{
    MetadataFolder f;
    f.writeTable("genres.tbl", "id_genres\tgn_name", {"1\t%c8", "2\tи", "3\tИ"});
    IniFile config(f.config());
    SaveChoice(config, f.db, choicelists::Genres, Cps({"%c8"}));
    EXPECT_ANY_THROW(SaveChoice(config, f.db, choicelists::Genres, Cps({"%c8", "и", "И"})));
    EXPECT_EQ(ReadChoiceNames(config, "genres"), Cps({"%c8"}));
}

TEST(ProjectChoice, TheBookSeriesIsTheFirstEntryOrNone)
{
    struct Case { const char* config; const char* name; const char* id; const char* number; };
    const Case cases[] = {
        {"", "Книга не в сериях", "0", "0"},
        {"[options]\r\nInSeriesNoEdit=7\r\n[series]\r\n", "Книга не в сериях", "0", "0"},
        {"[series]\r\nЯ - сыщик=41\r\nДругая=42\r\n[options]\r\nInSeriesNoEdit=012\r\n", "Я - сыщик", "41", "012"},
        {"[series]\r\n%5BТома%5D=43\r\n", "[Тома]", "43", "0"},
    };
    for (const Case& c : cases) {
        MetadataFolder f;
        testsupport::writeFile(f.config(), Cp(c.config));
        const BookSeries series = ReadBookSeries(IniFile(f.config()));
        EXPECT_EQ(series.name, Cp(c.name)) << c.config;
        EXPECT_EQ(series.id, c.id) << c.config;
        EXPECT_EQ(series.number, c.number) << c.config;
    }
}
