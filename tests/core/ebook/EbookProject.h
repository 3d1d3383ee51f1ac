/*
 * Gives the ebook tests a project to build and the tools to check the result. RunCommand runs a
 * shell command through popen, folding stderr into the captured text, and the epubcheck, xmllint
 * and unzip helpers are built on it. The EbookBuilders fixture writes a complete project in SetUp:
 * genre table, project configuration, description, quotation and body text. A test may then
 * overwrite parts with WriteText or SetCover, call Build, and read the results with Flag and Fb2.
 */
#pragma once
// A small project whose text and metadata touch every part of the EPUB and FB2 books, and
// the command runner the tests read the books back with.

#include "../pipeline/PipelineFixture.h"
#include "EbookTestData.h"
#include "ebook/EbookBuilders.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace ebooktest {

using pipelinetest::Cp;

// Exit code of the command and everything it printed. status stays -1 when popen fails or when the
// shell did not exit normally, for example when a signal ended it.
struct Run {
    int status = -1;
    std::string output;
};

// A command through the shell (the validators are shell commands), stdout and stderr.
inline Run RunCommand(const std::string& command)
{
    Run r;
    // Appending 2>&1 sends stderr into the same pipe, so the validators' diagnostics land in
    // output, and the expectations print that output on failure.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) r.output.append(buffer.data(), n);
    // pclose waits for the shell and returns its wait status, which WIFEXITED and WEXITSTATUS turn
    // into the exit code.
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes make a path with spaces reach the command as one argument.
inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// epubcheck: the verdict line only when there is nothing to say; any error or warning fails.
inline void ExpectEpubcheckClean(const std::string& epub)
{
    const Run r = RunCommand("java -jar /usr/share/java/epubcheck.jar " + Quote(epub));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("No errors or warnings detected."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
}

inline void ExpectFb2Valid(const std::string& fb2)
{
    // xmllint checks the file against the FictionBook schema kept in the data folder. On success
    // it prints the file name followed by "validates", which arrives here through the merged
    // stderr.
    const Run r = RunCommand("xmllint --noout --schema " + Quote(DataDir() + "/fb2-schema/FictionBook.xsd") +
                             " " + Quote(fb2));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" validates"), std::string::npos) << r.output;
}

// The book's entries in their order, as unzip lists them, and one entry's bytes.
inline std::string UnzipList(const std::string& epub) { return RunCommand("unzip -Z1 " + Quote(epub)).output; }
inline std::string UnzipEntry(const std::string& epub, const std::string& entry)
{
    // unzip -p writes the entry's bytes to stdout. Because RunCommand merges stderr, any message
    // unzip prints is mixed into the returned bytes.
    return RunCommand("unzip -p " + Quote(epub) + " " + Quote(entry)).output;
}

// SetUp writes a whole project before each test. Tests then replace parts of it and call Build.
class EbookBuilders : public ::testing::Test {
protected:
    pipelinetest::ProgramFolder pf;
    // The target's basename matches basename= in project.cfg and the cover name that SetCover
    // writes.
    folio::OutputTarget target{pf.Project(), pf.Jobs(), pf.Program(), "abc_kniga"};
    // Build passes these switches to BuildEbooks, with both flags set.
    const folio::EbookSwitches both{true, true};

    void SetUp() override
    {
        // The genre table has one row, while project.cfg names three genres, so two of the
        // configured genres have no row in the table.
        testsupport::writeFile(pf.Db() + "fb2genres.tbl", Cp("fg_name\tfg_code\r\nРоман\tprose_classic\r\n"));
        testsupport::writeFile(pf.Project() + "project.cfg",
                               Cp("[files]\r\nbasename=abc_kniga\r\n"
                                  "[authors]\r\nТолстой Л.Н.=3\r\nКозьма Прутков=9\r\n"
                                  "[genres]\r\nРоман=4\r\nНеведомый жанр=77\r\nЕщё один=78\r\n"
                                  "[series]\r\nРусская классика=1\r\n"
                                  "[options]\r\nInSeriesNoEdit=012\r\n"));
        // The description holds a bare ampersand, inline markup, a paragraph wrapping a
        // right-aligned div, and an empty paragraph, all with CRLF line ends.
        testsupport::writeFile(pf.Project() + "description.txt",
                               Cp("   Роман о семье & любви <b>в двух</b> строках.\r\n"
                                  "   <p><div align=right><i>(c) shop.example.org</i></div></p>\r\n   <p></p>\r\n"));
        testsupport::writeFile(pf.Project() + "citate.txt", Cp("   Все счастливые семьи похожи друг на друга.\r\n"));
        // The body has single blank lines, two empty lines in a row, lines that are only Roman
        // numerals, a "* * *" line, and angle brackets and an ampersand inside running text.
        WriteText({"   Шапка библиотеки", "", "   Часть первая", "", "   Эпиграф части", "   I", "",
                   "   Первый абзац <с> & знаками.", "", "", "   Второй абзац после двух пустых строк.", "   * * *",
                   "   После разрыва.", "   II", "   Путь домой", "", "   Текст второй главы.", "   Часть вторая",
                   "   III", "   Последний абзац."});
    }
    void WriteText(std::initializer_list<const char*> utf8Lines)
    {
        std::vector<std::string> lines;
        for (const char* s : utf8Lines) lines.push_back(Cp(s));
        // Each line goes through Cp first. The joined text then replaces the file at
        // target.TextFile().
        testsupport::writeFile(target.TextFile(), folio::JoinTextLines(lines));
    }
    void SetCover(const std::string& bytes)
    {
        testsupport::writeFile(pf.Project() + "abc_kniga.jpg", bytes);
        // Besides writing the image, this sets the SImageSetCB option, so a test calls it before
        // Build.
        pf.Config().WriteBool("options", "SImageSetCB", true);
    }
    folio::EbookBuilds Build() { return folio::BuildEbooks(target, both, pf.Db(), Cp("Анна Каренина")); }
    // Reads a key from [options]; the result is false when the key is absent.
    bool Flag(const char* key) const { return pf.Config().ReadBool("options", key, false); }
    std::string Fb2() const { return testsupport::readFile(folio::Fb2File(target)); }
};

} // namespace ebooktest
