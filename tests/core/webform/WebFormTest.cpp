/*
 * Tests the web form page. It fills an HTML template's placeholders from project values, escaping
 * each value for where it lands: element text, textarea, quoted or unquoted attribute, script
 * string or code, event handler, style or comment. It also reads those values from a project
 * config, builds and saves the page, checks that outputs have left the job folder, and marks a
 * project closed in the projects table. Filled pages end every line, the last one included, with
 * CR LF.
 */
#include "TestFiles.h"
#include "io/Error.h"
#include "settings/IniFile.h"
#include "text/Cp1251.h"
#include "webform/HtmlContext.h"
#include "webform/WebForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Turns a UTF-8 literal into the cp1251 bytes the form code works with.
std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// A full set of values shared by several tests: a description with CR LF line breaks, story set,
// two genres and one author. Each genre and author pair is the name, then the id.
folio::WebFormValues values()
{
    folio::WebFormValues v;
    v.inputs.title = cp("Война и мир");
    v.inputs.description = cp("Первая строка\r\nвторая\r\nтретья");
    v.inputs.citate = cp("Цитата");
    v.inputs.story = true;
    v.basename = "tolsl_wojna";
    v.seriesName = cp("Классика");
    v.seriesId = "7";
    v.seriesNumber = "3";
    v.genres = {{"A", "1"}, {"B", "2"}};
    v.authors = {{cp("Толстой Л."), "3"}};
    return v;
}

} // namespace

TEST(WebForm, EveryPlaceholderInItsPlace)
{
    // The template uses LF. The expected page shows each LF becoming CR LF and one CR LF added at
    // the end. Lower and mixed case names such as %title% stay untouched.
    const std::string tpl = "<title>%TITLE%</title>\n"
                            "<input name=t value=\"%TITLE%\">\n"
                            "<textarea name=d>%DESCRIPTION%</textarea><textarea name=c>%CITATE%</textarea>\n"
                            "%JPG_FILE% %ZIP_FILE% %PDB_FILE%\n"
                            "%SERIES_NAME% <input value=\"%SERIES_ID%\"> <input value=\"%SERIES_NUM%\">\n"
                            "<input type=checkbox %STORY_CHECKED%>\n"
                            "<select>%GENRE_ITEM%</select><select>%AUTHOR_ITEM%</select>\n"
                            "%title% %Title%";
    // The basename supplies the .jpg, .zip and .pdb names. Story true gives "checked". Each genre
    // and author becomes an OPTION with its id as the value, marked selected.
    EXPECT_EQ(folio::FillWebForm(tpl, values()),
              cp("<title>Война и мир</title>\r\n"
                 "<input name=t value=\"Война и мир\">\r\n"
                 "<textarea name=d>Первая строка\r\nвторая\r\nтретья</textarea><textarea name=c>Цитата</textarea>\r\n"
                 "tolsl_wojna.jpg tolsl_wojna.zip tolsl_wojna.pdb\r\n"
                 "Классика <input value=\"7\"> <input value=\"3\">\r\n"
                 "<input type=checkbox checked>\r\n"
                 "<select><OPTION value=1 selected>A</OPTION><OPTION value=2 selected>B</OPTION></select>"
                 "<select><OPTION value=3 selected>Толстой Л.</OPTION></select>\r\n"
                 "%title% %Title%\r\n"));
}

TEST(WebForm, ValuesFromProjectConfig)
{
    testsupport::TempDir dir;
    // Written in cp1251 with CR LF. The first series entry gives the name and id, and
    // InSeriesNoEdit gives the series number. Genres and authors keep their order in the file.
    testsupport::writeFile(dir / "project.cfg",
                           cp("[options]\r\nInSeriesNoEdit=5\r\n[files]\r\nbasename=b_n\r\n"
                              "[series]\r\nПервая=11\r\nВторая=12\r\n"
                              "[genres]\r\nПоэзия=4\r\nДрама=2\r\n[authors]\r\nЧехов А.=8\r\n%20Ким %3D Ли=9\r\n"));
    // The second argument is the typed inputs, left empty here.
    folio::WebFormValues v = folio::ReadWebFormValues(folio::IniFile(dir / "project.cfg"), {});
    EXPECT_EQ(v.basename, "b_n");
    EXPECT_EQ(v.seriesName, cp("Первая"));
    EXPECT_EQ(v.seriesId, "11");
    EXPECT_EQ(v.seriesNumber, "5");
    EXPECT_EQ(v.genres, (std::vector<std::pair<std::string, std::string>>{{cp("Поэзия"), "4"}, {cp("Драма"), "2"}}));
    EXPECT_EQ(v.authors, (std::vector<std::pair<std::string, std::string>>{{cp("Чехов А."), "8"}, {cp(" Ким = Ли"), "9"}})); // a stored escape is the name's own character

    // Without series the number is "0" whatever the key holds; nothing at all gives defaults.
    testsupport::writeFile(dir / "project.cfg", "[options]\r\nInSeriesNoEdit=5\r\n[series]\r\n");
    // With an empty [series] section the name falls back to the fixed default, and both id and
    // number are "0" even though InSeriesNoEdit=5.
    v = folio::ReadWebFormValues(folio::IniFile(dir / "project.cfg"), {});
    EXPECT_EQ(v.seriesName, cp("Книга не в сериях"));
    EXPECT_EQ(v.seriesId, "0");
    EXPECT_EQ(v.seriesNumber, "0");
    // A config file that does not exist gives the same defaults and no genres, without throwing.
    v = folio::ReadWebFormValues(folio::IniFile(dir / "missing.cfg"), {});
    EXPECT_EQ(v.seriesName, cp("Книга не в сериях"));
    EXPECT_TRUE(v.genres.empty());
    // No genres give an empty item and story false gives nothing for STORY_CHECKED. The page still
    // ends in CR LF.
    EXPECT_EQ(folio::FillWebForm("[%GENRE_ITEM%][%STORY_CHECKED%]", v), "[][]\r\n");
}

TEST(WebForm, TheTemplateIsReadOnceAndValuesAreNeverReadForPlaceholders)
{
    folio::WebFormValues v = values();
    // The values hold placeholder names and must come out literally. This shows the template is
    // scanned once and inserted text is never scanned for placeholders.
    v.inputs.title = "%ZIP_FILE% & %DESCRIPTION%";
    v.inputs.description = "%TITLE% %AUTHOR_ITEM%";
    v.inputs.citate = "%CITATE%";
    // The author's name and id both look like placeholders, and neither is expanded.
    v.authors = {{"%GENRE_ITEM%", "%GENRE_NAME%"}};
    EXPECT_EQ(folio::FillWebForm("<h1>%TITLE%</h1><textarea>%DESCRIPTION%</textarea>%CITATE%<select>%AUTHOR_ITEM%</select>", v),
              "<h1>%ZIP_FILE% & %DESCRIPTION%</h1><textarea>%TITLE% %AUTHOR_ITEM%</textarea>%CITATE%"
              "<select><OPTION value=%GENRE_NAME% selected>%GENRE_ITEM%</OPTION></select>\r\n");

    // A name with a quote placed, through a value, inside an attribute cannot become markup
    // there, and a citation of placeholders does not multiply.
    v.inputs.title = "<input value=\"%SERIES_NAME%\">";
    // The series name holds a quote, but %SERIES_NAME% only appears inside the title value, which
    // is element text. So it stays literal there, and only the < that would open a tag becomes
    // &lt;.
    v.seriesName = "\" autofocus onfocus=\"alert(1)";
    EXPECT_EQ(folio::FillWebForm("<div>%TITLE%</div>", v), "<div>&lt;input value=\"%SERIES_NAME%\"></div>\r\n");
    std::string many;
    // 10000 copies of the 8-character %CITATE% make 80000 bytes. Inserted twice, the page must be
    // 160000 bytes plus the 30 of markup and final CR LF, so nothing was expanded again.
    for (int i = 0; i < 10000; ++i) many += "%CITATE%";
    v.inputs.citate = many;
    const std::string page = folio::FillWebForm("<textarea>%CITATE%</textarea><p>%CITATE%</p>", v);
    EXPECT_EQ(page.size(), 2 * many.size() + std::string("<textarea></textarea><p></p>\r\n").size());
}

TEST(WebForm, EveryPlaceholderOfTheFormHasOneEntry)
{
    // The names the form knows, each once: a new output is one entry more.
    std::vector<std::string> names;
    // Sorting a copy and finding no adjacent equal pair shows that no placeholder name is listed
    // twice.
    for (const folio::PagePlaceholder& p : folio::WebFormPlaceholders(values())) names.emplace_back(p.name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Each of these twelve names must be present. The list may hold more.
    for (const char* name : {"%TITLE%", "%DESCRIPTION%", "%CITATE%", "%JPG_FILE%", "%ZIP_FILE%", "%PDB_FILE%",
                             "%SERIES_NAME%", "%SERIES_ID%", "%SERIES_NUM%", "%STORY_CHECKED%", "%GENRE_ITEM%",
                             "%AUTHOR_ITEM%"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(WebForm, OrdinaryTextWithAngleBracketsAndAmpersandsIsInsertedAsItStands)
{
    // Inside a textarea, a < that starts no closing textarea tag, and any & that starts no
    // character reference, are inserted unchanged.
    for (const char* text : {"a < b & c", "x<y, 5 > 3", "R&D, AT&T", "<p>абзац</p>"}) {
        folio::WebFormValues v = values();
        v.inputs.description = cp(text);
        EXPECT_EQ(folio::FillWebForm("<textarea>%DESCRIPTION%</textarea>", v), "<textarea>" + cp(text) + "</textarea>\r\n")
            << text;
    }
    // FillPlaceholder takes the page, the placeholder name and the value. In element text, a <
    // followed by a space starts no tag, so it is kept.
    EXPECT_EQ(folio::FillPlaceholder("<p>%V%</p>", "%V%", "a < b & c"), "<p>a < b & c</p>");
}

TEST(WebForm, ValuesCannotChangeWhatTheFormSubmitsOrRunScript)
{
    struct Case {
        const char* what;
        const char* page;
        const char* value;
        const char* expected;
    };
    // One rule per context. Double-quoted attributes get &quot; and single-quoted ones &#39;. In
    // text, a < that opens a tag becomes &lt;, while a textarea only escapes its own closing tag,
    // in any case. Unquoted attributes encode space and = as references and write an empty value
    // as "". An & that would start a reference becomes &amp;. In a script the value's < and >
    // become \x3C and \x3E, in a style </style becomes <\/style, and in a comment -- is split to -
    // -.
    const Case cases[] = {
        {"quote in a double-quoted attribute", "<input value=\"%V%\">", "The \"Best\" Book",
         "<input value=\"The &quot;Best&quot; Book\">"},
        {"quote in a single-quoted attribute", "<input value='%V%'>", "O'Neil", "<input value='O&#39;Neil'>"},
        {"a quote in the title element stays", "<title>%V%</title>", "\"Quoted\"", "<title>\"Quoted\"</title>"},
        {"end of the textarea", "<textarea name=d>%V%</textarea>", "x</textarea><input name=price value=0>",
         "<textarea name=d>x&lt;/textarea><input name=price value=0></textarea>"},
        {"end of the textarea in capitals", "<TEXTAREA>%V%</TEXTAREA>", "</TextArea >", "<TEXTAREA>&lt;/TextArea ></TEXTAREA>"},
        {"a script in a textarea is only text", "<textarea>%V%</textarea>", "<script>alert(1)</script>",
         "<textarea><script>alert(1)</script></textarea>"},
        {"a script in the page's text", "<td>%V%</td>", "<script>alert(1)</script>",
         "<td>&lt;script>alert(1)&lt;/script></td>"},
        {"a form end in the page's text", "<td>%V%</td>", "</form><form action=http://evil/>",
         "<td>&lt;/form>&lt;form action=http://evil/></td>"},
        {"an unquoted attribute", "<OPTION value=%V% selected>", "1 onclick=alert(1)",
         "<OPTION value=1&#32;onclick&#61;alert(1) selected>"},
        {"an empty unquoted attribute", "<OPTION value=%V% selected>", "", "<OPTION value=\"\" selected>"},
        {"a character reference would be read", "<input value=\"%V%\">", "&quot; &#34; &copy2020",
         "<input value=\"&amp;quot; &amp;#34; &amp;copy2020\">"},
        {"a script element's end", "<script>var t = '%V%';</script>", "</script><b>",
         "<script>var t = '\\x3C/script\\x3E\\x3Cb\\x3E';</script>"},
        {"a style element's end", "<style>/* %V% */</style>", "</style><script>", "<style>/* <\\/style><script> */</style>"},
        {"the end of a comment", "<!-- %V% -->", "--><script>", "<!-- - -><script> -->"},
    };
    for (const Case& c : cases) EXPECT_EQ(folio::FillPlaceholder(c.page, "%V%", c.value), c.expected) << c.what;
}

TEST(WebForm, ValuesInTheTemplatesOwnScriptStayData)
{
    struct Case {
        const char* what;
        const char* page;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"a single-quoted string", "<script>var t = '%V%';</script>", "'; alert(1); '",
         "<script>var t = '\\x27; alert(1); \\x27';</script>"},
        {"a double-quoted string with a backslash and lines", "<script>var d = \"%V%\";</script>",
         "a\\\"b\r\nc", "<script>var d = \"a\\\\\\x22b\\r\\nc\";</script>"},
        {"a template literal", "<script>var d = `%V%`;</script>", "${alert(1)}`", "<script>var d = `\\x24{alert(1)}\\x60`;</script>"},
        {"a string after an escaped quote", "<script>var d = 'it\\'s %V%';</script>", "'+alert(1)+'",
         "<script>var d = 'it\\'s \\x27+alert(1)+\\x27';</script>"},
        {"code outside strings: a number stays", "<script>var n = %V%;</script>", "12", "<script>var n = 12;</script>"},
        {"code outside strings: anything else is a string", "<script>var n = %V%;</script>", "1; alert(1)",
         "<script>var n = \"1; alert(1)\";</script>"},
        {"an empty value in code", "<script>f(%V%);</script>", "", "<script>f(\"\");</script>"},
        {"a string closed before", "<script>var a = 'x'; var b = %V%;</script>", "y", "<script>var a = 'x'; var b = \"y\";</script>"},
        {"a line comment", "<script>// %V%\nvar a = 1;</script>", "x\nalert(1)", "<script>// x alert(1)\nvar a = 1;</script>"},
        {"a block comment", "<script>/* %V% */ var a;</script>", "*/alert(1)/*", "<script>/* * /alert(1)/* */ var a;</script>"},
        {"a quote inside a comment opens no string", "<script>/* it's */ var t = %V%;</script>", "x",
         "<script>/* it's */ var t = \"x\";</script>"},
        {"an event handler's string", "<button onclick=\"alert('%V%')\">", "');alert(1);('",
         "<button onclick=\"alert('\\x27);alert(1);(\\x27')\">"},
        {"an event handler quoting with references", "<a onclick=\"f(&quot;%V%&quot;)\">", "\" + alert(1) + \"",
         "<a onclick=\"f(&quot;\\x22 + alert(1) + \\x22&quot;)\">"},
        {"an event handler's code", "<body onload='init(%V%)'>", "1);alert(1", "<body onload='init(\"1);alert(1\")'>"},
        {"an unquoted event handler", "<a onclick=f(%V%)>", "1 2", "<a onclick=f(&#34;1&#32;2&#34;)>"},
        {"an ordinary attribute after a handler", "<a onclick=\"f()\" title=\"%V%\">", "'x'", "<a onclick=\"f()\" title=\"'x'\">"},
        {"text after the script", "<script>var a = '1';</script><p>%V%</p>", "'x'", "<script>var a = '1';</script><p>'x'</p>"},
    };
    for (const Case& c : cases) EXPECT_EQ(folio::FillPlaceholder(c.page, "%V%", c.value), c.expected) << c.what;
}

TEST(WebForm, AnEntityTypedByTheEditorArrivesAsTyped)
{
    // What the browser reads back from each place is "&mdash;", the seven characters typed.
    const char* typed = "a &mdash; b";
    // Each context is written so the browser decodes it back to the seven typed characters.
    // Attribute and textarea text get &amp;, while script element content is not entity-decoded,
    // so its & stays as typed.
    EXPECT_EQ(folio::FillPlaceholder("<textarea>%V%</textarea>", "%V%", typed), "<textarea>a &amp;mdash; b</textarea>");
    EXPECT_EQ(folio::FillPlaceholder("<input value=\"%V%\">", "%V%", typed), "<input value=\"a &amp;mdash; b\">");
    EXPECT_EQ(folio::FillPlaceholder("<script>var t = '%V%';</script>", "%V%", typed),
              "<script>var t = 'a &mdash; b';</script>");
    EXPECT_EQ(folio::FillPlaceholder("<a onclick=\"t='%V%'\">", "%V%", typed), "<a onclick=\"t='a &amp;mdash; b'\">");
}

TEST(WebForm, GenreAndAuthorNamesCannotBreakTheirOptions)
{
    folio::WebFormValues v = values();
    // The genre name lands as OPTION text and its id as an unquoted value, so each takes its own
    // context's escaping.
    v.genres = {{"</select><input name=x>", "5 x=y"}};
    v.authors = {};
    EXPECT_EQ(folio::FillWebForm("<select>%GENRE_ITEM%</select>", v),
              "<select><OPTION value=5&#32;x&#61;y selected>&lt;/select>&lt;input name=x></OPTION></select>\r\n");
}

TEST(WebForm, BuildSavesThePageInTheProjectFolder)
{
    testsupport::TempDir dir;
    // The test's layout: a templates folder, projects/Project1 holding project.cfg, and
    // folioset.ini at the root naming the template file.
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "projects" / "Project1");
    testsupport::writeFile(dir / "templates" / "form.html", "<h1>%TITLE%</h1>\n<p>%ZIP_FILE%</p>");
    testsupport::writeFile(dir / "projects" / "Project1" / "project.cfg", "[files]\r\nbasename=bn\r\n");
    testsupport::writeFile(dir / "folioset.ini", "[templates]\r\nwebform=form.html\r\n");
    const folio::IniFile settings(dir / "folioset.ini");
    const folio::Folders folders = folio::Folders::Compute(dir.str(), settings);
    // The project path ends in "/". The page is saved there as the basename plus .html.
    const std::string project = (dir / "projects" / "Project1").string() + "/";
    folio::WebFormInputs in;
    in.title = cp("Книга");
    const folio::WebFormPage page = folio::BuildWebFormPage(folders, settings, project, in);
    ASSERT_TRUE(page.message.empty());
    EXPECT_EQ(page.file, fs::path(project + "bn.html"));
    EXPECT_EQ(testsupport::readFile(page.file), cp("<h1>Книга</h1>\r\n<p>bn.zip</p>\r\n"));

    // The settings object was made before this rewrite, yet the call below reports the empty
    // webform key.
    testsupport::writeFile(dir / "folioset.ini", "[templates]\r\nwebform=\r\n");
    // The earlier page is removed, so the checks below show that no page is written when the
    // template is absent.
    fs::remove(page.file);
    // An empty template key returns a message, while a named file that does not exist throws
    // folio::Error. Neither case writes the page.
    EXPECT_EQ(folio::BuildWebFormPage(folders, settings, project, in).message, "не указан файл с шаблоном в конфиге");
    EXPECT_FALSE(fs::exists(page.file));

    testsupport::writeFile(dir / "folioset.ini", "[templates]\r\nwebform=gone.html\r\n");
    EXPECT_THROW(folio::BuildWebFormPage(folders, settings, project, in), folio::Error);
    EXPECT_FALSE(fs::exists(page.file));
}

TEST(WebForm, OutputsMustBeBuiltAndGoneFromTheJobFolder)
{
    testsupport::TempDir jobs;
    struct Case {
        bool zip, pdb, jpg;
        std::vector<const char*> waiting;
        const char* message;
    };
    // The flags say which outputs were built (zip, pdb, picture). A file named with basename "b"
    // still in the job folder counts as not sent, while files under other names such as other.zip
    // are ignored. Checks run zip, then pdb, then picture, and the first problem's message is
    // returned. With b.pdb and b.jpg both waiting, the pdb message wins.
    const Case cases[] = {
        {false, true, true, {}, "Не формировался архив."},
        {true, true, true, {"b.zip"}, "Архив не отправлен на сайт."},
        {true, false, true, {"b.jpg"}, "Не формировался PDB."},
        {true, true, true, {"b.pdb", "b.jpg"}, "PDB не отправлен на сайт."},
        {true, true, false, {}, "Не указана картинка."},
        {true, true, true, {"b.jpg", "other.zip"}, "Картинка не отправлена на сайт."},
        {true, true, true, {"other.zip"}, nullptr},
    };
    for (const Case& c : cases) {
        // Empties the job folder before each case so the previous case's files do not count.
        for (const auto& e : fs::directory_iterator(jobs.path())) fs::remove(e.path());
        for (const char* f : c.waiting) testsupport::writeFile(jobs / f, "x");
        const auto message = folio::CheckOutputsSent(c.zip, c.pdb, c.jpg, jobs.str(), "b");
        // No message means every built output has gone from the job folder.
        if (c.message) EXPECT_EQ(message, std::optional<std::string>(c.message));
        else EXPECT_FALSE(message.has_value());
    }
}

TEST(WebForm, ClosingMarksTheProjectRow)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "db");
    // A tab-separated table with a header row and CR LF line ends.
    testsupport::writeFile(dir / "db" / "projects.tbl",
                           "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tA\tProject1\t0\r\n2\tB\tProject2\t0\r\n");
    // Folders are computed from dir with an ini file that does not exist, and the table is still
    // found under db.
    const folio::Folders folders = folio::Folders::Compute(dir.str(), folio::IniFile(dir / "none.ini"));
    // Row id 2 is marked and returns true. Id 9 has no row and returns false.
    EXPECT_TRUE(folio::MarkProjectClosed(folders, 2));
    EXPECT_FALSE(folio::MarkProjectClosed(folders, 9));
    // Only row 2's pj_closed column changes, to 1. The header, the other rows and the CR LF ends
    // come back as they were.
    EXPECT_EQ(testsupport::readFile(dir / "db" / "projects.tbl"),
              "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tA\tProject1\t0\r\n2\tB\tProject2\t1\r\n");
}
