#include "settings/AppSettings.h"
#include "settings/StoredOptions.h"

#include "Processes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using folio::IniFile;
using folio::StoredOptions;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every option at 0 ("Авто" for the paragraph choice) but those given.
StoredOptions Options(std::initializer_list<std::pair<const std::string, int>> set)
{
    StoredOptions options;
    for (const auto& box : folio::projectkeys::OptionBoxes) options[std::string(box.name)] = 0;
    options["AbzRadioGroup"] = 0;
    for (const auto& [key, value] : set) options[key] = value;
    return options;
}

} // namespace

TEST(StoredOptions, ReadsEveryOptionAsTheWindowShowsIt)
{
    TempDir dir;
    writeFile(dir / "project.cfg", "[options]\r\nCreatePDBCB=1\r\nRecodeCB=abc\r\nStoryCB=5\r\nAbzRadioGroup=7\r\n");
    const StoredOptions read = folio::ReadStoredOptions(IniFile(dir / "project.cfg"));
    EXPECT_EQ(read, Options({{"CreatePDBCB", 1}, {"StoryCB", 1}, {"AbzRadioGroup", 2}}));
    writeFile(dir / "project.cfg", "[options]\r\nAbzRadioGroup=-5\r\n");
    EXPECT_EQ(folio::ReadStoredOptions(IniFile(dir / "project.cfg")).at("AbzRadioGroup"), -1);
}

// What the page loaded, what another program wrote since, what the editor left on the page:
// the file afterwards.
TEST(StoredOptions, TheEditorsChangesWinAndEveryOtherKeyKeepsWhatTheFileHolds)
{
    using Writes = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        StoredOptions loaded, shown;
        Writes other; // [options] keys another program wrote after the load
        StoredOptions expected;
    };
    const Case cases[] = {
        {"flags set by processing stay", Options({{"CreatePDBCB", 1}}), Options({{"CreatePDBCB", 1}}),
         {{"ProcessCB", "1"}, {"SCreatePDBCB", "1"}}, Options({{"CreatePDBCB", 1}, {"ProcessCB", 1}, {"SCreatePDBCB", 1}})},
        {"the editor's box and the other's flag both", Options({}), Options({{"RecodeCB", 1}}), {{"ProcessCB", "1"}},
         Options({{"RecodeCB", 1}, {"ProcessCB", 1}})},
        {"the editor's change wins on the same key", Options({{"StoryCB", 0}}), Options({{"StoryCB", 1}}),
         {{"StoryCB", "0"}, {"CreateZIPCB", "1"}}, Options({{"StoryCB", 1}, {"CreateZIPCB", 1}})},
        {"an option cleared elsewhere stays cleared", Options({{"CreatePDBCB", 1}}), Options({{"CreatePDBCB", 1}}),
         {{"CreatePDBCB", "0"}}, Options({})},
        {"the paragraph choice", Options({{"AbzRadioGroup", 0}}), Options({{"AbzRadioGroup", 1}}),
         {{"AbzRadioGroup", "2"}}, Options({{"AbzRadioGroup", 1}})},
        {"nothing loaded: what the page shows", StoredOptions{}, Options({{"CreateWSLCB", 1}}), {{"ProcessCB", "1"}},
         Options({{"CreateWSLCB", 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        IniFile config(dir / "project.cfg");
        writeFile(config.FileName(), "[files]\r\nsource=a.txt\r\n");
        for (const auto& [key, value] : c.loaded) config.WriteInteger("options", key, value);
        for (const auto& [key, value] : c.other) config.WriteString("options", key, value);
        const StoredOptions saved = folio::SaveEditedOptions(config, c.loaded, c.shown);
        EXPECT_EQ(saved, c.expected);
        EXPECT_EQ(folio::ReadStoredOptions(config), c.expected);
        EXPECT_EQ(config.ReadString("files", "source", ""), "a.txt");
    }
}

TEST(StoredOptions, ASavedFileHoldsEveryKeyInTheFormItReadsBackAndAnUnchangedOneIsNotRewritten)
{
    TempDir dir;
    IniFile config(dir / "project.cfg");
    writeFile(config.FileName(), "[options]\r\nAbzRadioGroup=7\r\nRecodeCB=yes\r\n");
    const StoredOptions loaded = folio::ReadStoredOptions(config);
    folio::SaveEditedOptions(config, loaded, loaded);
    EXPECT_EQ(config.ReadSection("options").size(), folio::projectkeys::OptionBoxes.size() + 1);
    EXPECT_EQ(config.ReadString("options", "AbzRadioGroup", ""), "2");
    EXPECT_EQ(config.ReadString("options", "RecodeCB", ""), "0");

    // Nothing to change: the file is not replaced.
    const auto inode = [&] {
        struct stat st {};
        ::stat(config.FileName().c_str(), &st);
        return st.st_ino;
    };
    const auto was = inode();
    folio::SaveEditedOptions(config, loaded, folio::ReadStoredOptions(config));
    EXPECT_EQ(inode(), was);
}

// The window saving beside a second program that sets other keys of the same file: the
// read of the unchanged keys and the write are one step under the file's lock.
TEST(StoredOptions, SavesBesideAnotherProcessWritingKeysLoseNeither)
{
    TempDir dir;
    IniFile config(dir / "project.cfg");
    writeFile(config.FileName(), "[options]\r\n");
    const std::vector<int> statuses = testsupport::RunInProcesses(2, [&](int who) {
        IniFile file(dir / "project.cfg");
        for (int i = 0; i < 100; ++i) {
            if (who == 0) {
                // The editor flips his box each time; the page shows what it saved last.
                folio::SaveEditedOptions(file, Options({{"RecodeCB", i % 2}}), Options({{"RecodeCB", (i + 1) % 2}}));
            } else {
                file.WriteString("other", "k" + std::to_string(i), "v");
                if (i == 50) file.WriteBool("options", "ProcessCB", true);
            }
        }
    });
    ASSERT_EQ(statuses, (std::vector<int>{0, 0}));
    EXPECT_EQ(config.ReadSection("other").size(), 100u);
    EXPECT_EQ(config.ReadString("options", "RecodeCB", ""), "0");
    EXPECT_TRUE(config.ReadBool("options", "ProcessCB", false)); // set once by the other, never saved back stale
}
