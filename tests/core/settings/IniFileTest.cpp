/*
 * Tests IniFile. Section and key lookups ignore case and surrounding blanks, and a missing value
 * falls back to the given default. Writes rewrite the file with CR LF line ends while keeping
 * comments, key order and key spelling. The file is created on first write, values with line
 * breaks or NUL bytes are refused, and a file read short at a NUL is never written back. Also
 * covered: writers in two threads, and the defaults that the AppSettings key catalogue gives for a
 * missing file.
 */
#include "io/Error.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <thread>

using folio::IniFile;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using namespace std::string_literals;

TEST(IniFile, ReadsWithoutRegardToCaseAndFallsBackToDefaults)
{
    TempDir dir;
    // Lines starting with ";" are comments, keys and values are trimmed of blanks, and quotes
    // around a value are removed with the spaces inside them kept.
    writeFile(dir / "a.ini",
              "; comment\n[Folders]\n DB = data \nempty=\n[\xCF\xF0\xEE\xE5\xEA\xF2]\n"
              "\xC8\xEC\xFF=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\nquoted=\" padded \"\n");
    const IniFile ini(dir / "a.ini");
    EXPECT_EQ(ini.ReadString("folders", "db", "x"), "data");
    EXPECT_EQ(ini.ReadString("FOLDERS", "Db", "x"), "data");
    EXPECT_EQ(ini.ReadString("folders", "empty", "x"), ""); // present but empty: not the default
    EXPECT_EQ(ini.ReadString("folders", "missing", "x"), "x");
    EXPECT_EQ(ini.ReadString("nosection", "db", "x"), "x");
    // Cyrillic section and key names fold case too: [проект] имя
    EXPECT_EQ(ini.ReadString("\xEF\xF0\xEE\xE5\xEA\xF2", "\xE8\xEC\xFF", ""), "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5");
    EXPECT_EQ(ini.ReadString("\xCF\xF0\xEE\xE5\xEA\xF2", "quoted", ""), " padded ");

    const IniFile none(dir / "none.ini");
    EXPECT_EQ(none.ReadInteger("projects", "count", 0), 0);
    EXPECT_TRUE(none.ReadBool("options", "keepfiles", true));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(IniFile, IntegersAndBooleans)
{
    struct Case { const char* value; int asInt; bool asBoolDefTrue; bool asBoolDefFalse; };
    // ReadInteger accepts decimal, "$" hex and "0x" hex; trailing junk, an empty value or a number
    // beyond int range give the default 99. ReadBool gives false for 0, true for any other parsed
    // integer, and the default otherwise.
    const Case cases[] = {
        {"0", 0, false, false},   {"1", 1, true, true},     {"2", 2, true, true},
        {"-3", -3, true, true},   {"yes", 99, true, false}, {"", 99, true, false},
        {"12abc", 99, true, false}, {"$10", 16, true, true}, {"0x1F", 31, true, true},
        {"99999999999", 99, true, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        writeFile(dir / "a.ini", std::string("[s]\nk=") + c.value + "\n");
        const IniFile ini(dir / "a.ini");
        EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.asInt) << c.value;
        EXPECT_EQ(ini.ReadBool("s", "k", true), c.asBoolDefTrue) << c.value;
        EXPECT_EQ(ini.ReadBool("s", "k", false), c.asBoolDefFalse) << c.value;
    }
}

TEST(IniFile, WritesKeepLayoutAndOrder)
{
    TempDir dir;
    writeFile(dir / "a.ini", "; keep me\n[options]\nB=1\nA = 0\n\n[other]\nx=y\n");
    IniFile ini(dir / "a.ini");
    ini.WriteBool("OPTIONS", "a", true);       // existing key keeps its place and spelling
    ini.WriteString("options", "C", "new");    // new key at the end of its section
    ini.WriteInteger("projects", "count", 3);  // new section at the end of the file
    // Every line end becomes CR LF, and "A = 0" is rewritten as "A=1" without the blanks. The new
    // key C goes after A, before the blank line, and the new section goes at the very end.
    EXPECT_EQ(readFile(dir / "a.ini"),
              "; keep me\r\n[options]\r\nB=1\r\nA=1\r\nC=new\r\n\r\n[other]\r\nx=y\r\n"
              "[projects]\r\ncount=3\r\n");
    EXPECT_EQ(ini.ReadSection("options"), (std::vector<std::string>{"B", "A", "C"}));

    // "b" finds "B" regardless of case. EraseSection removes the header and its keys, while the
    // blank line before it stays.
    ini.DeleteKey("options", "b");
    ini.EraseSection("other");
    EXPECT_EQ(readFile(dir / "a.ini"), "; keep me\r\n[options]\r\nA=1\r\nC=new\r\n\r\n[projects]\r\ncount=3\r\n");
    EXPECT_TRUE(ini.SectionExists("Projects"));
    EXPECT_FALSE(ini.ValueExists("options", "B"));
}

TEST(IniFile, FirstWriteCreatesTheFileAndBadWritesAreRefused)
{
    TempDir dir;
    IniFile ini(dir / "project.cfg");
    // The first write creates the file, holding only the written section and key.
    ini.WriteBool("options", "CreatePDBCB", true);
    EXPECT_EQ(readFile(dir / "project.cfg"), "[options]\r\nCreatePDBCB=1\r\n");

    // Neither a value containing CR LF nor a write into a folder that does not exist changes the
    // existing file.
    EXPECT_THROW(ini.WriteString("options", "k", "two\r\nlines"), folio::Error);
    EXPECT_THROW(IniFile(dir / "missing" / "x.ini").WriteString("a", "b", "c"), folio::Error);
    EXPECT_EQ(readFile(dir / "project.cfg"), "[options]\r\nCreatePDBCB=1\r\n");
}

TEST(IniFile, TwoThreadsWritingKeysOfOneFileLoseNone)
{
    TempDir dir;
    const auto file = dir / "project.cfg";
    // Each thread uses its own IniFile on the same path. All 300 keys survive, so no write
    // replaces the file from an older copy of it.
    auto writer = [&](const std::string& prefix) {
        IniFile ini(file);
        for (int i = 0; i < 150; ++i) ini.WriteInteger("options", prefix + std::to_string(i), i);
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    const IniFile ini(file);
    // The section lists the keys of both threads.
    EXPECT_EQ(ini.ReadSection("options").size(), 300u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(ini.ReadInteger("options", "a" + std::to_string(i), -1), i);
        EXPECT_EQ(ini.ReadInteger("options", "b" + std::to_string(i), -1), i);
    }
}

TEST(AppSettings, DefaultsOfTheCatalogue)
{
    TempDir dir;
    const IniFile ini(dir / "folioset.ini");
    using namespace folio;
    // Read with a catalogue key returns that key's typed default when the file does not exist.
    EXPECT_EQ(Read(ini, appkeys::FoldersDb), "db");
    EXPECT_EQ(Read(ini, appkeys::FoldersProjects), "projects");
    EXPECT_EQ(Read(ini, appkeys::FoldersSource), "source");
    EXPECT_EQ(Read(ini, appkeys::FoldersJobs), "jobs");
    EXPECT_EQ(Read(ini, appkeys::FoldersTemplates), "templates");
    EXPECT_EQ(Read(ini, appkeys::ProjectsCount), 0);
    EXPECT_TRUE(Read(ini, appkeys::OptionsKeepFiles));
    EXPECT_EQ(Read(ini, appkeys::OptionsReadLines), 10);
    EXPECT_EQ(Read(ini, appkeys::OptionsNameTemplate), "%A - %N");
    EXPECT_EQ(Read(ini, projectkeys::AbzRadioGroup), 0);
}

TEST(IniFile, ACommentedOutKeyIsNoKey)
{
    TempDir dir;
    // The ";" line is a comment even inside a section, and the blank before "New Author" is
    // trimmed off the key.
    writeFile(dir / "project.cfg", "[authors]\n;Old Author=5\n New Author=7\n");
    const IniFile ini(dir / "project.cfg");
    EXPECT_EQ(ini.ReadSection("authors"), std::vector<std::string>{"New Author"});
}

TEST(IniFile, AFileReadShortAtANulIsNeverWrittenBack)
{
    TempDir dir;
    // The s literal keeps the NUL inside the string. Reading stops at the NUL, so writing back
    // would lose the [projects] section; every write therefore fails, naming the file, and the
    // bytes stay as they were.
    const std::string bytes = "[options]\r\nA=1\r\n\0[projects]\r\ncount=7\r\n"s;
    writeFile(dir / "folioset.ini", bytes);
    IniFile ini(dir / "folioset.ini");
    try {
        ini.WriteString("options", "B", "2");
        ADD_FAILURE() << "written";
    } catch (const folio::Error& e) {
        EXPECT_NE(std::string(e.what()).find("folioset.ini"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ini.DeleteKey("options", "A"), folio::Error);
    EXPECT_THROW(ini.EraseSection("options"), folio::Error);
    EXPECT_EQ(readFile(dir / "folioset.ini"), bytes);
    EXPECT_THROW(ini.WriteString("options", "B", "a\0b"s), folio::Error);
}

TEST(IniFile, NamesWithBlanksAroundThemAreTheTrimmedNames)
{
    TempDir dir;
    IniFile ini(dir / "a.ini");
    // Names are trimmed both when written and when read, so " k1 " and "k1" are the same key.
    ini.WriteString("op ", " k1 ", "v");
    EXPECT_EQ(ini.ReadString("op", "k1", "x"), "v");
    EXPECT_EQ(ini.ReadString(" op ", "k1 ", "x"), "v");
    ini.WriteString("op", "k1", "w"); // the same key, not a second one
    EXPECT_EQ(ini.ReadSection("op"), std::vector<std::string>{"k1"});
}
