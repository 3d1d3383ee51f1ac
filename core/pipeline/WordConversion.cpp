#include "pipeline/WordConversion.h"

#include "pipeline/ConverterCommand.h"
#include "pipeline/ResidentOffice.h"

#include "text/Cp1251.h"

#include "io/Error.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace folio {

namespace fs = std::filesystem;

bool IsWordDocumentName(std::string_view fileName)
{
    const std::string ext = cp1251::ToUpper(fs::path(fileName).extension().string());
    return ext == ".DOC" || ext == ".DOCX";
}

std::string TextFileNameFor(const std::string& path)
{
    return fs::path(path).replace_extension(".txt").string();
}

namespace {

// True when wordstrip takes the path as it stands: none of its variable, home-folder, separator
// or wildcard syntax, and not its "//d/" drive form.
bool TakenLiterally(std::string_view path)
{
    return path.find_first_of("$%~\\*?[") == std::string_view::npos && !path.starts_with("//");
}

// Links `from` as `to`, or copies it across file systems; never replaces an existing `to`.
bool LinkOrCopy(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV && errno != EPERM) return false;
    std::error_code ec;
    if (fs::copy_file(from, to, fs::copy_options::none, ec)) return true;
    errno = ec.value();
    return false;
}

// The document as "document.<ext>" in a new folder of the system's temporary folder (whose
// name is plain whatever TMPDIR says); the folder goes with the object.
class PlainNamedCopy {
public:
    PlainNamedCopy() = default;
    PlainNamedCopy(const PlainNamedCopy&) = delete;
    PlainNamedCopy& operator=(const PlainNamedCopy&) = delete;
    ~PlainNamedCopy()
    {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    // 0, or the errno of the failure.
    int Make(const std::string& document)
    {
        std::string folder = "/tmp/folio-word-XXXXXX";
        if (!::mkdtemp(folder.data())) return errno;
        folder_ = folder;
        document_ = folder + "/document" + fs::path(document).extension().string();
        return LinkOrCopy(document, document_) ? 0 : errno;
    }
    const std::string& Document() const { return document_; }

private:
    std::string folder_;
    std::string document_;
};

} // namespace

WordConversion ConvertWordDocument(const std::string& programFolder, const std::string& document,
                                   const ChildWait& wait)
{
    WordConversion result;
    result.textFile = TextFileNameFor(document);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(result.textFile, ec))) {
        result.reason = "в папке уже есть файл " + fs::path(result.textFile).filename().string() +
                        "; документ не преобразован, чтобы не принять тот файл за его текст";
        return result;
    }
    // wordstrip reads its file arguments as patterns of its own ("$NAME", "%NAME%", "~", "\\",
    // wildcards): a path holding any of that is converted as a link of a plain name in a
    // folder of its own, and its text is put back under the document's name.
    PlainNamedCopy plain;
    const bool staged = !TakenLiterally(document);
    std::string converted = document;
    if (staged) {
        if (const int error = plain.Make(document)) {
            result.reason = "не удалось подготовить документ для wordstrip: " + DescribeErrno(error);
            return result;
        }
        converted = plain.Document();
    }
    const std::string madeText = TextFileNameFor(converted);
    std::string folder = fs::path(converted).parent_path().string();
    if (folder.empty()) folder = ".";
    // The program folder's own wordstrip, else the installed one (ResolveProgram).
    const std::vector<std::string> args{ResolveProgram("wordstrip", programFolder), "-o" + folder + "/", converted};
    // The session's resident office, when the workbench keeps one; else wordstrip's own.
    std::vector<std::string> environment;
    if (ResidentOffice* office = SessionOffice(); office && !office->Folder().empty())
        environment.push_back("WORDSTRIP_OFFICE=" + office->Folder());
    const ChildOutcome outcome = RunChildProcess(args, wait, environment);
    if (outcome.kind == ChildOutcome::Kind::NotStarted) {
        result.reason = "wordstrip (" + args[0] + "): " + DescribeChildOutcome(outcome, wait.bound);
        return result;
    }
    const bool appeared = fs::exists(madeText, ec);
    if (outcome.kind != ChildOutcome::Kind::Exited) {
        // Cut short: whatever text it left is not the whole document.
        if (appeared) fs::remove(madeText, ec);
        result.reason = "wordstrip " + DescribeChildOutcome(outcome, wait.bound);
        return result;
    }
    const std::string textName = fs::path(result.textFile).filename().string();
    if (!appeared) {
        // A document it could not convert is only a warning to wordstrip: its words say why.
        result.reason = "wordstrip не создал текст " + textName;
        if (outcome.exitStatus != 0) result.reason += ": " + DescribeChildOutcome(outcome, wait.bound);
        else if (!outcome.errorTail.empty()) result.reason += ":\n" + outcome.errorTail;
        return result;
    }
    if (staged && !LinkOrCopy(madeText, result.textFile)) {
        // Another file took the name meanwhile, or the folder refuses: the document stays.
        result.reason = "не удалось записать текст " + textName + ": " + DescribeErrno(errno);
        return result;
    }
    fs::remove(document, ec); // the text now stands for it
    result.ok = true;
    return result;
}

} // namespace folio
