// folio run as a real process on an assembled program folder, with the real converters and,
// for Word documents, the real wordstrip and office.
#include "BookFiles.h"
#include "FolioMessages.h"
#include "FolioProgramFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

namespace {

namespace fs = std::filesystem;

// Exit status and both output streams of one run; status stays -1 when the process did not exit
// normally.
struct Result {
    int status = -1;
    std::string out, err;
};

// Every path put into a shell command goes through this, so spaces, Cyrillic and quotes stay one
// shell word.
std::string Quote(const std::string& s) { return testsupport::ShellQuote(s); }

// Each test gets its own copy of the shipped program folder from FolioProgramFolder::SetUp, so
// projects and jobs made by one test never reach another.
class Folio : public testsupport::FolioProgramFolder {
protected:
    // Runs the program folder's own folio (so its default program folder is that folder), in
    // the folder `cwd` when one is given.
    Result Run(const std::string& args, const fs::path& cwd = {}) const
    {
        // Standard error goes to a file while standard output is read through the pipe, which
        // keeps the two streams apart.
        const std::string err = (dir / "stderr").string();
        // `args` is pasted in unquoted, so tests write shell syntax there: "add 'Война и мир'"
        // reaches folio as two arguments.
        const std::string command = (cwd.empty() ? "" : "cd " + Quote(cwd.string()) + " && ") +
                                    Quote((program / "folio").string()) + " " + args + " 2>" + Quote(err);
        Result r;
        FILE* p = ::popen(command.c_str(), "r");
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        // pclose waits for the child and returns its wait status.
        const int status = ::pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = testsupport::readFile(err);
        return r;
    }

    // The project folder with a trailing slash, e.g. id "1" gives
    // ".../program/projects/Project1/", the same form folio prints.
    std::string Project(const std::string& id) const { return (program / "projects" / ("Project" + id)).string() + "/"; }

    // Gives the project an author of the shipped tables.
    void Prepare(const std::string& id) const
    {
        // Binary append mode keeps the CR LF and the cp1251 bytes exactly as written; without an
        // author, processing fails, as project 2 below shows.
        std::ofstream cfg(Project(id) + "project.cfg", std::ios::app | std::ios::binary);
        cfg << "[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n"; // "Пушкин А." = 1
    }
};

// A wrong command line is told in Russian, with the program's name in front, the hint after it,
// nothing on standard output and exit status 2; nothing is touched.
TEST_F(Folio, UsageErrorsAreToldInRussianAndExitWithTwo)
{
    // Each case pairs a command line with the message expected after "folio: ".
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "не указана команда"},
        {"bogus", "неизвестная команда bogus"},
        {"--bogus projects", "неизвестный параметр --bogus"},
        {"--program-folder", "у --program-folder нет значения"},
        {"--program-folder= projects", "у --program-folder нет значения"},
        {"projects x", "projects: лишний аргумент x"},
        {"update-lists x", "update-lists: лишний аргумент x"},
        {"upload x", "upload: лишний аргумент x"},
        {"add", "add: нужно имя проекта"},
        {"add '  '", "add: имя проекта пустое"},
        {"add a b", "add: имя проекта одно (имя с пробелами возьмите в кавычки): b"},
        {"add a --source", "add: у --source нет значения"},
        {"add a --source=", "add: у --source нет значения"},
        {"add a --source x --source=y", "add: --source указан дважды"},
        {"add a --bogus", "add: лишний или неверный аргумент --bogus"},
        {"process", "process: нужен хотя бы один номер проекта"},
        {"process 1 x", "process: лишний или неверный аргумент x"},
        {"process 0", "process: лишний или неверный аргумент 0"},
        {"show", "show: нужен номер проекта"},
        {"show 1 --bogus", "show: лишний или неверный аргумент --bogus"},
        {"set", "set: нужен номер проекта"},
        {"set 1", "set: не указано, что менять"},
        {"set 1 --title", "set: у --title нет значения"},
        {"form", "form: нужен номер проекта"},
        {"form 1 2", "form: лишний или неверный аргумент 2"},
    };
    // Every case must exit 2, print its message followed by the help hint, and leave standard
    // output empty.
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, std::string("folio: ") + c.message + "\nfolio: подробнее: folio --help\n") << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // Checked after all cases, so no "add" with bad arguments created a project.
    EXPECT_FALSE(fs::exists(Project("1"))) << "a wrong command line added a project";
}

// An id that names no project fails each command with the window's words for a project that
// left the list; nothing is made.
TEST_F(Folio, AnIdThatNamesNoProjectFailsEveryCommandAlike)
{
    // One project exists, so id 7 is missing from a list that is not empty.
    ASSERT_EQ(Run("add Book").status, 0);
    for (const char* args : {"show 7", "show 7 --json", "set 7 --story", "form 7", "process 7"}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.err, "folio: проект 7: проекта больше нет в списке проектов\n") << args;
        EXPECT_EQ(r.out, "") << args;
    }
    EXPECT_FALSE(fs::exists(Project("7")));
}

TEST_F(Folio, HelpIsInRussianAndNamesEveryCommandWithItsArguments)
{
    // The third form names a folder that does not exist, yet help still succeeds, so help is given
    // before the folder is checked.
    for (const char* option : {"--help", "-h", "--program-folder /nowhere --help"}) {
        const Result help = Run(option);
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.err, "") << option;
        EXPECT_EQ(help.out.rfind("Использование: folio [--program-folder ПАПКА] КОМАНДА [АРГУМЕНТЫ]\n", 0), 0u) << help.out;
        // The leading "\n  " ties each command form to the start of an indented line.
        for (const char* form : {"\n  projects ", "\n  add ИМЯ [--source ФАЙЛ] ", "\n  process НОМЕР... ", "\n  show НОМЕР [--json] ",
                                 "\n  set НОМЕР [--authors ИМЕНА]", "\n  form НОМЕР [--close] ", "\n  update-lists ", "\n  upload ",
                                 "Код возврата: 0"})
            EXPECT_NE(help.out.find(form), std::string::npos) << form << "\n" << help.out;
    }
}

TEST_F(Folio, AddsAndListsProjectsInUtf8)
{
    Result r = Run("add 'Война и мир'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // Naming the default folder explicitly gives the next id, so both runs use the same folder.
    r = Run("--program-folder " + Quote(program.string()) + " add Second");
    EXPECT_EQ(r.out, "2\n");
    // A program folder named relative to the current folder is the same folder.
    r = Run("--program-folder " + Quote(program.filename().string()) + " add Third", program.parent_path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    r = Run("projects");
    EXPECT_EQ(r.status, 0);
    // Each line holds id, name, a 0 that the last test shows turning into 1 once the project is
    // closed, and the project folder.
    EXPECT_EQ(r.out, "1\tВойна и мир\t0\t" + Project("1") + "\n2\tSecond\t0\t" + Project("2") + "\n3\tThird\t0\t" +
                         Project("3") + "\n");

    // A folder without folioset.ini is refused with exit 1, naming the missing file.
    r = Run("--program-folder " + Quote((dir / "nowhere").string()) + " projects");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folio: Не найдена папка программы: нет " + (dir / "nowhere/folioset.ini").string() + "\n");
}

TEST_F(Folio, ProcessesEachProjectAndReportsEveryFailureOnItsOwnLine)
{
    // Project 1 gets a source, project 2 neither a source nor an author, project 3 an author but
    // no source.
    ASSERT_EQ(Run("add Good --source " + Quote((program / "source/sample.txt").string())).status, 0);
    ASSERT_EQ(Run("add 'No author'").status, 0);
    ASSERT_EQ(Run("add 'No source'").status, 0);
    Prepare("1");
    Prepare("3");
    // Ids are handled in the given order, a failure does not stop the rest, and any failure makes
    // the exit status 1.
    const Result r = Run("process 3 2 1 99");
    EXPECT_EQ(r.status, 1);
    // The good project is processed although the others fail (the EPUB and FB2 books too, as
    // the shipped settings ask).
    const std::string jobs = (program / "jobs/FTP/pushka_good").string();
    // Only project 1 prints anything: its text in the project folder, then the four books queued
    // in jobs/FTP.
    EXPECT_EQ(r.out, Project("1") + "pushka_good.txt\n" + jobs + ".pdb\n" + jobs + ".zip\n" + jobs + ".epub\n" + jobs +
                         ".fb2\n");
    // The three errors appear in command-line order (3, 2, 99); project 1 writes nothing to
    // standard error.
    std::istringstream lines(r.err);
    std::vector<std::string> errors;
    for (std::string line; std::getline(lines, line);) errors.push_back(line);
    ASSERT_EQ(errors.size(), 3u) << r.err;
    EXPECT_EQ(errors[0].rfind("folio: проект 3 (No source): не обработан: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "folio: проект 2 (No author): Вы не указали автора.");
    EXPECT_EQ(errors[2], "folio: проект 99: проекта больше нет в списке проектов"); // as the window says it
    // add moved the sample out of the source folder.
    EXPECT_FALSE(fs::exists(program / "source/sample.txt")); // moved out of the source folder
}

TEST_F(Folio, ASourceThatCannotBeReadAddsNoProject)
{
    // What would block the reader or fill the memory is refused at once, as is a name that
    // "project.cfg" cannot hold; a source above [options] "maxsourcemb" is refused unread.
    const std::string fifo = (dir / "fifo.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path big = program / "source/big.txt";
    // One byte over 1 MiB, so it is just above the maxsourcemb=1 set below.
    testsupport::writeFile(big, std::string(1024 * 1024 + 1, 'a'));
    const fs::path lineBreak = program / "source/line\nbreak.txt";
    testsupport::writeFile(lineBreak, "text");
    std::string ini = testsupport::readFile(program / "folioset.ini");
    // 11 is the length of "[options]\r\n", so the new key becomes the first line of that section.
    ini.insert(ini.find("[options]\r\n") + 11, "maxsourcemb=1\r\n");
    testsupport::writeFile(program / "folioset.ini", ini);
    // A missing file, a folder, a FIFO, an endless device, a file over the size limit and a name
    // with a line break.
    for (const std::string& source : {(dir / "missing.txt").string(), dir.path().string(), fifo, std::string("/dev/zero"),
                                      big.string(), lineBreak.string()}) {
        SCOPED_TRACE(source);
        const Result r = Run("add Book --source " + Quote(source));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("folio: проект не добавлен: ", 0), 0u) << r.err;
        // A name with a line break in it still gives lines that all say whose they are.
        EXPECT_TRUE(testsupport::EveryLineIsFolios(r.err));
    }
    // No source was attached, and the big file and the line-break file are still in the source
    // folder.
    EXPECT_EQ(Run("projects").out, "");
    EXPECT_FALSE(fs::exists(program / "projects/Project1"));
    EXPECT_TRUE(fs::exists(big));
    EXPECT_TRUE(fs::exists(lineBreak));
}

// On a terminal folio says what it is doing, in Russian and under its name; standard output
// still carries only what scripts read, and without a terminal the steps are not told.
TEST_F(Folio, StepsAreToldOnATerminalOnly)
{
    // script -qec runs the command under a pseudo terminal. Standard output is redirected to `out`
    // inside the command, so the transcript in `tty` holds only standard error. The \r are removed
    // because the terminal turns each \n into \r\n.
    const auto onTerminal = [&](const std::string& args, std::string& out) {
        const std::string command = Quote((program / "folio").string()) + " " + args + " >" + Quote((dir / "out").string());
        const std::string line = "script -qec " + Quote(command) + " /dev/null >" + Quote((dir / "tty").string()) + " 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
        out = testsupport::readFile(dir / "out");
        std::string tty = testsupport::readFile(dir / "tty");
        tty.erase(std::remove(tty.begin(), tty.end(), '\r'), tty.end());
        return tty;
    };
    const std::string source = (program / "source/sample.txt").string();
    std::string out;
    const std::string added = onTerminal("add Book --source " + Quote(source), out);
    EXPECT_EQ(out, "1\n");
    // The attaching step is told on the terminal, while standard output still carries only the new
    // id.
    EXPECT_EQ(added, "folio: проект 1: прикрепляется " + source + "\n");
    Prepare("1");
    const std::string processed = onTerminal("process 1", out);
    EXPECT_EQ(processed.rfind("folio: [1/1] проект 1 (Book)\n", 0), 0u) << processed;
    EXPECT_TRUE(testsupport::EveryLineIsFolios(processed));
    EXPECT_EQ(out.rfind(Project("1"), 0), 0u) << out;

    // Run pipes standard output and sends standard error to a file, so no progress line may
    // appear.
    const Result quiet = Run("process 1");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("[1/1]"), std::string::npos) << quiet.err;
}

TEST_F(Folio, ProcessingRefusesASourceThatIsNotARegularFileAtOnce)
{
    testsupport::writeFile(program / "source/book.txt", "text");
    ASSERT_EQ(Run("add Book --source " + Quote((program / "source/book.txt").string())).status, 0);
    Prepare("1");
    // The attached text is replaced by a FIFO of the same name; processing would block opening it
    // unless it first checks the file type.
    fs::remove(Project("1") + "book.txt");
    ASSERT_EQ(::mkfifo((Project("1") + "book.txt").c_str(), 0644), 0);
    const Result r = Run("process 1"); // never returned before
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("folio: проект 1 (Book): ", 0), 0u) << r.err;
    EXPECT_TRUE(testsupport::EveryLineIsFolios(r.err));
    // The message names a pipe ("канал").
    EXPECT_NE(r.err.find("канал"), std::string::npos) << r.err;
}

TEST_F(Folio, AWordDocumentBecomesATextAndEveryBookFile)
{
    // A Word document made by the real office from a small text.
    const fs::path work = dir / "make";
    // soffice makes the .doc; HOME and a UserInstallation profile inside the work folder keep it
    // off the user's own office profile.
    fs::create_directories(work);
    // The straight quotes and hyphen here come out as guillemets and a dash in the cp1251 text.
    testsupport::writeFile(work / "book.txt", "     А. С. Пушкин\n     Он сказал: \"Да - пора\".\n     Второй абзац книги.\n");
    const std::string convert = "cd " + Quote(work.string()) + " && HOME=" + Quote(work.string()) +
                                " soffice -env:UserInstallation=file://" + (work / "profile").string() +
                                " --headless --norestore --infilter=Text:UTF8 --convert-to doc book.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    fs::copy_file(work / "book.doc", program / "source/book.doc");

    Result r = Run("add 'Война и мир' --source " + Quote((program / "source/book.doc").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out, "1\n");
    // add converts the document to text and moves the text into the project, leaving neither file
    // in the source folder.
    EXPECT_FALSE(fs::exists(program / "source/book.doc"));
    EXPECT_FALSE(fs::exists(program / "source/book.txt"));
    EXPECT_TRUE(fs::exists(Project("1") + "book.txt"));
    // The author was found by an alias in the text, and the PDB title built from the template.
    std::string cfgText = testsupport::readFile(Project("1") + "project.cfg");
    EXPECT_NE(cfgText.find("[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n"), std::string::npos) << cfgText; // Пушкин А.=1
    const std::string title = "\xCF\xF3\xF8\xEA\xE8\xED \xC0. - \xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0"; // Пушкин А. - Война и мир
    EXPECT_NE(cfgText.find("title=" + title + "\r\n"), std::string::npos) << cfgText;
    // Switches on the zTXT book for this project by making CreateWSLCB=1 the first key under
    // [options].
    cfgText.insert(cfgText.find("[options]\r\n") + 11, "CreateWSLCB=1\r\n");
    testsupport::writeFile(Project("1") + "project.cfg", cfgText);

    r = Run("process 1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string txt = Project("1") + "pushka_wojnaimir.txt";
    const std::string pdb = (program / "jobs/FTP/pushka_wojnaimir.pdb").string();
    const std::string zipFile = (program / "jobs/FTP/pushka_wojnaimir.zip").string();
    const std::string wsl = Project("1") + "pushka_wojnaimir.wsl";
    // The shipped settings switch the EPUB and FB2 books on.
    const std::string epub = (program / "jobs/FTP/pushka_wojnaimir.epub").string();
    const std::string fb2 = (program / "jobs/FTP/pushka_wojnaimir.fb2").string();
    // Order of output: text, PDB, ZIP, zTXT, EPUB, FB2; the .wsl stays in the project folder while
    // the others are queued in jobs/FTP.
    EXPECT_EQ(r.out, txt + "\n" + pdb + "\n" + zipFile + "\n" + wsl + "\n" + epub + "\n" + fb2 + "\n");
    const std::string book = testsupport::readFile(fb2);
    EXPECT_NE(book.find("<first-name>А.</first-name><last-name>Пушкин</last-name>"), std::string::npos) << book;
    EXPECT_NE(book.find("<book-title>Война и мир</book-title>"), std::string::npos) << book;
    EXPECT_NE(book.find("<p>Второй абзац книги.</p>"), std::string::npos) << book;

    const std::string text = testsupport::readFile(txt);
    EXPECT_NE(text.find("\xC2\xF2\xEE\xF0\xEE\xE9 \xE0\xE1\xE7\xE0\xF6"), std::string::npos) << text; // "Второй абзац" in cp1251
    EXPECT_NE(text.find("\xAB\xC4\xE0 \x97 \xEF\xEE\xF0\xE0\xBB"), std::string::npos) << text;         // «Да — пора»
    // The PDB's decompressed text must equal the .txt byte for byte.
    EXPECT_EQ(bookfiles::PalmDocText(bookfiles::ReadDatabase(testsupport::readFile(pdb))), text);
    const bookfiles::Database z = bookfiles::ReadDatabase(testsupport::readFile(wsl));
    // The zTXT database name is the title that was built into project.cfg.
    EXPECT_EQ(z.name, title);
    EXPECT_EQ(bookfiles::ZtxtText(z), text);

    int err = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(archive, nullptr);
    // The ZIP must hold exactly one entry, named like the text file.
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "pushka_wojnaimir.txt");
    // The buffer is sized to the text, so a shorter entry shows up as a smaller zip_fread count.
    std::string inZip(text.size(), '\0');
    zip_file_t* f = zip_fopen_index(archive, 0, 0);
    EXPECT_EQ(zip_fread(f, inZip.data(), inZip.size()), static_cast<zip_int64_t>(text.size()));
    zip_fclose(f);
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
    EXPECT_EQ(inZip, text);

    // After processing, project.cfg records the process flag and one flag for each book made.
    const std::string cfg = testsupport::readFile(Project("1") + "project.cfg");
    for (const char* flag : {"ProcessCB=1", "SCreatePDBCB=1", "SCreateZIPCB=1", "SCreateWSLCB=1", "SCreateEPUBCB=1",
                             "SCreateFB2CB=1"})
        EXPECT_NE(cfg.find(flag), std::string::npos) << flag;
}

TEST_F(Folio, ADocumentTheOfficeCannotOpenStaysWhereItWasAndAddsNoProject)
{
    // An 11-byte file with a .doc name that office cannot open.
    testsupport::writeFile(program / "source/broken.doc", std::string("\xD0\xCF\x11\xE0 broken", 11));
    const Result r = Run("add Broken --source " + Quote((program / "source/broken.doc").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("folio: проект не добавлен: Не удалось преобразовать файл из формата MS Word.", 0), 0u) << r.err;
    EXPECT_TRUE(testsupport::EveryLineIsFolios(r.err)); // wordstrip's own lines too
    // wordstrip's own words say why.
    EXPECT_NE(r.err.find("Documents.Open"), std::string::npos) << r.err;
    // The failed document stays in the source folder, no .txt is left behind, and no project is
    // made.
    EXPECT_TRUE(fs::exists(program / "source/broken.doc"));
    EXPECT_FALSE(fs::exists(program / "source/broken.txt"));
    EXPECT_EQ(Run("projects").out, "");
    EXPECT_FALSE(fs::exists(program / "projects/Project1"));
}

TEST_F(Folio, AWordDocumentWhoseNameIsWordstripSyntaxIsAttached)
{
    const fs::path work = dir / "make";
    fs::create_directories(work);
    testsupport::writeFile(work / "book.txt", "     А. С. Пушкин\n     Второй абзац книги.\n");
    const std::string convert = "cd " + Quote(work.string()) + " && HOME=" + Quote(work.string()) +
                                " soffice -env:UserInstallation=file://" + (work / "profile").string() +
                                " --headless --norestore --infilter=Text:UTF8 --convert-to doc book.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    // "$HOME" and "%PATH%" are variables to wordstrip, "*" a wildcard that also matches the
    // other document.
    const std::string name = "Книга $HOME %PATH% *";
    fs::copy_file(work / "book.doc", program / "source" / (name + ".doc"));
    // A document the "*" would also match; it must stay unconverted.
    testsupport::writeFile(program / "source/Книга other.doc", "not converted");

    const Result r = Run("add Book --source " + Quote((program / "source" / (name + ".doc")).string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // The odd name reaches wordstrip literally: the text and the source= key keep it unchanged.
    EXPECT_FALSE(fs::exists(program / "source" / (name + ".doc")));
    EXPECT_NE(testsupport::readFile(Project("1") + name + ".txt").find("\xC2\xF2\xEE\xF0\xEE\xE9 \xE0\xE1\xE7\xE0\xF6"),
              std::string::npos); // "Второй абзац" in cp1251
    EXPECT_NE(testsupport::readFile(Project("1") + "project.cfg").find("source=" + name + ".txt\r\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(program / "source/Книга other.doc"), "not converted");
    EXPECT_FALSE(fs::exists(program / "source/Книга other.txt"));
}

} // namespace

// A book finished from the console: its metadata set, shown back, its web page built.
TEST_F(Folio, SetShowAndFormFinishABook)
{
    ASSERT_EQ(Run("add 'Часы на станции' --source " + Quote((program / "source" / "sample.txt").string())).status, 0);
    // One call sets several fields; authors are separated by "; " and given with Чехов first.
    const Result set = Run("set 1 --authors 'Чехов А.; Пушкин А.' --genres 'Классическая проза' --series 'Русская классика'"
                           " --number 012 --story --title 'Часы'");
    ASSERT_EQ(set.status, 0) << set.err;
    testsupport::writeFile(dir / "about.txt", "Повесть о часах.\n\nКонец.\n");
    // --description reads its text from a file.
    ASSERT_EQ(Run("set 1 --description " + Quote((dir / "about.txt").string())).status, 0);

    // The same keys and files as the pages write: authors in the list's order, cp1251, CR LF.
    const std::string cfg = testsupport::readFile(Project("1") + "project.cfg");
    // Although Чехов was given first, Пушкин is written first, with =1.
    EXPECT_NE(cfg.find("[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n\xD7\xE5\xF5\xEE\xE2 \xC0."), std::string::npos) << cfg;
    // The number is kept as text, with its leading zero.
    EXPECT_NE(cfg.find("InSeriesNoEdit=012\r\n"), std::string::npos);
    EXPECT_NE(cfg.find("StoryCB=1\r\n"), std::string::npos);
    // The description is converted to cp1251 and each LF becomes CR LF.
    EXPECT_EQ(testsupport::readFile(Project("1") + "description.txt"),
              "\xCF\xEE\xE2\xE5\xF1\xF2\xFC \xEE \xF7\xE0\xF1\xE0\xF5.\r\n\r\n\xCA\xEE\xED\xE5\xF6.\r\n");

    // A name the list does not hold is named, and nothing of the call is written.
    const Result unknown = Run("set 1 --genres 'Нет такого' --number 7");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("«Нет такого»"), std::string::npos) << unknown.err;
    EXPECT_NE(testsupport::readFile(Project("1") + "project.cfg").find("InSeriesNoEdit=012\r\n"), std::string::npos);
    // A four-digit number, an overlong title and a missing cover file are each refused with exit
    // 1.
    for (const char* bad : {"set 1 --number 1234", "set 1 --title 'Тридцать один знак, а не тридцать'", "set 1 --cover nowhere.jpg"})
        EXPECT_EQ(Run(bad).status, 1) << bad;

    // Processing queues jobs in jobs/FTP, which the form check below depends on.
    ASSERT_EQ(Run("process 1").status, 0);
    testsupport::writeFile(dir / "cover.jpg", "\xFF\xD8\xFF\xE0 picture");
    ASSERT_EQ(Run("set 1 --cover " + Quote((dir / "cover.jpg").string())).status, 0);
    EXPECT_TRUE(fs::exists(dir / "cover.jpg")) << "the console copies the picture";

    // In JSON the authors come in the stored order, and the description loses its final line
    // break.
    const Result json = Run("show 1 --json");
    ASSERT_EQ(json.status, 0);
    for (const char* part : {"\"authors\": [\"Пушкин А.\", \"Чехов А.\"]", "\"series\": \"Русская классика\"",
                             "\"number\": \"012\"", "\"story\": true", "\"title\": \"Часы\"", "\"SImageSetCB\": true",
                             "\"description\": \"Повесть о часах.\\r\\n\\r\\nКонец.\"", "\"closed\": false"})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;
    const Result text = Run("show 1");
    EXPECT_NE(text.out.find("серия: Русская классика, номер 012"), std::string::npos) << text.out;

    // The page is built only once every job has left for the site.
    const Result early = Run("form 1");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.err.find("не отправлен"), std::string::npos) << early.err;
    // Empties the queue, leaving it as a successful upload would.
    for (const auto& job : fs::directory_iterator(program / "jobs" / "FTP")) fs::remove(job.path());
    const Result form = Run("form 1 --close");
    ASSERT_EQ(form.status, 0) << form.err;
    // The first line of form's output is the page path.
    const std::string page = testsupport::readFile(form.out.substr(0, form.out.find('\n')));
    EXPECT_NE(page.find("\xD0\xF3\xF1\xF1\xEA\xE0\xFF \xEA\xEB\xE0\xF1\xF1\xE8\xEA\xE0"), std::string::npos); // the series
    // The project's closed flag in the listing is now 1.
    EXPECT_NE(Run("projects").out.find("\t1\t"), std::string::npos) << "marked closed";
}

// The manual page names every command and option that --help names.
TEST_F(Folio, HelpAndManualPageAgree)
{
    const Result help = Run("--help");
    ASSERT_EQ(help.status, 0);
    // The page as man shows it, in plain text.
    std::string page;
    {
        // man -l renders the page file and col -b strips the overstrike; the wide MANWIDTH keeps
        // synopsis lines whole for find, and the UTF-8 locale keeps the Cyrillic.
        FILE* p = ::popen(("LC_ALL=C.UTF-8 MANWIDTH=200 man -l " + Quote(FOLIO_MAN_PAGE) + " 2>/dev/null | col -b").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) page.append(buf.data(), n);
        ASSERT_EQ(::pclose(p), 0);
    }
    std::istringstream lines(help.out);
    std::string line;
    size_t commands = 0;
    bool inCommands = false;
    // Commands are read from the lines after "Команды:" up to a blank line: two spaces, then a
    // name up to the next space.
    while (std::getline(lines, line)) {
        if (line == "Команды:") inCommands = true;
        else if (line.empty()) inCommands = false;
        else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            const std::string name = line.substr(2, line.find(' ', 2) - 2);
            EXPECT_NE(page.find("folio [--program-folder ПАПКА] " + name), std::string::npos) << "synopsis of " << name;
            ++commands;
        }
        // Every "--word" on any help line must also appear on the manual page; a bare "--" is
        // skipped by the size check.
        for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
            // An option ends at the first character that is not a lowercase letter or hyphen, e.g.
            // "--program-folder ПАПКА" gives "--program-folder".
            const size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
            const std::string option = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (option.size() > 2) {
                EXPECT_NE(page.find(option), std::string::npos) << "option " << option;
            }
        }
    }
    // Help names eight commands (projects, add, process, show, set, form, update-lists, upload),
    // so fewer means the parsing above missed some.
    EXPECT_GE(commands, 8u) << help.out;
}
