// What is stored reads back as it was written: values the reading rules would trim or
// unquote, and files that an editor's text editor saved with a UTF-8 byte-order mark.

#include "io/Error.h"
#include "pipeline/AttachSource.h"
#include "pipeline/SourceEncoding.h"
#include "settings/IniFile.h"
#include "table/TxtTable.h"
#include "text/Cp1251.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

using folio::IniFile;
using folio::TVtTxtTable;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::string cp1251(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// Runs the body with the current directory changed, and changes it back.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

} // namespace

TEST(StoredFiles, SettingsValuesReadBackExactly)
{
    const std::vector<std::string> values = {
        cp1251(" книга.txt"),
        cp1251("\"Тихий Дон\" и другие"),
        cp1251("\"Тихий Дон\""),
        cp1251("\"Тихий Дон\" и \"другие\""),
        cp1251("книга "),
        "  both ends  ",
        "\tled by a tab",
        "\"quoted\"",
        "'single'",
        "\"",
        "\"\"",
        "'",
        "\" inner \"",
        "a \"b\" c",
        "plain",
        "",
        " ",
    };
    TempDir dir;
    IniFile ini(dir / "project.cfg");
    for (size_t i = 0; i < values.size(); ++i) ini.WriteString("files", "k" + std::to_string(i), values[i]);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.ReadString("files", "k" + std::to_string(i), "<missing>"), values[i])
            << "value " << i << ": [" << folio::cp1251::ToUtf8(values[i]) << "]";

    // Several keys at once are written by the same rule; a plain value stays unquoted.
    ini.WriteStrings("more", {{"source", values[0]}, {"title", values[1]}, {"plain", "plain"}});
    EXPECT_EQ(ini.ReadString("more", "source", ""), values[0]);
    EXPECT_EQ(ini.ReadString("more", "title", ""), values[1]);
    EXPECT_NE(readFile(dir / "project.cfg").find("plain=plain\r\n"), std::string::npos);
}

TEST(StoredFiles, AByteOrderMarkBeforeASettingsFileIsSkipped)
{
    TempDir dir;
    const auto file = dir / "folioset.ini";
    writeFile(file, kBom + "[options]\r\nCreatePDBCB=0\r\nreadlines=7\r\n");
    IniFile ini(file);
    EXPECT_TRUE(ini.SectionExists("options"));
    EXPECT_FALSE(ini.ReadBool("options", "CreatePDBCB", true));
    EXPECT_EQ(ini.ReadInteger("options", "readlines", 10), 7);
    EXPECT_EQ(ini.ReadSection("options"), (std::vector<std::string>{"CreatePDBCB", "readlines"}));

    // A write goes into the section that is there, not into a second one.
    ini.WriteBool("options", "CreateZIPCB", true);
    EXPECT_EQ(readFile(file), "[options]\r\nCreatePDBCB=0\r\nreadlines=7\r\nCreateZIPCB=1\r\n");
}

TEST(StoredFiles, AByteOrderMarkBeforeATableIsSkipped)
{
    TempDir dir;
    const std::string file = (dir / "projects.tbl").string();
    writeFile(file, kBom + "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tA\tProject1\t0\r\n");
    {
        TVtTxtTable table(file);
        EXPECT_EQ(table.Header(), "id_projects\tpj_name\tpj_folder\tpj_closed");
        ASSERT_TRUE(table.Locate("id_projects", 1LL));
        EXPECT_EQ(table.GetValue("pj_folder"), "Project1");
        table.AppendRecord({"2", "B", "Project2", "0"});
    }
    EXPECT_EQ(readFile(file), "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tA\tProject1\t0\r\n2\tB\tProject2\t0\r\n");
}

TEST(StoredFiles, NothingIsWrittenThroughARelativePath)
{
    // A project whose folder could not be found has the folder "": its files must not land in
    // whatever folder the program happens to run in.
    TempDir dir;
    InFolder here(dir.path());
    writeFile(dir / "book.txt", "text\r\n");

    IniFile relative("project.cfg");
    EXPECT_THROW(relative.WriteString("files", "source", "book.txt"), folio::Error);
    EXPECT_THROW(relative.WriteStrings("options", {{"RecodeCB", "1"}}), folio::Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "project.cfg"));

    const folio::AttachResult attached = folio::AttachSource(dir.str(), dir.str() + "source", "", (dir / "book.txt").string());
    EXPECT_FALSE(attached.ok);
    EXPECT_FALSE(attached.message.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "book.txt"));

    const IniFile settings(dir / "folioset.ini");
    EXPECT_THROW(folio::TestSourceEncoding(settings, ""), folio::Error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only book.txt";
}
