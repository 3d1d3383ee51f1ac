#include "pipeline/WordConversion.h"

#include "pipeline/ConverterCommand.h"
#include "pipeline/ResidentOffice.h"

#include "text/Cp1251.h"

#include <filesystem>
#include <system_error>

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
    std::string folder = fs::path(document).parent_path().string();
    if (folder.empty()) folder = ".";
    // The program folder's own wordstrip, else the installed one (ResolveProgram).
    const std::vector<std::string> args{ResolveProgram("wordstrip", programFolder), "-o" + folder + "/", document};
    // The session's resident office, when the workbench keeps one; else wordstrip's own.
    std::vector<std::string> environment;
    if (ResidentOffice* office = SessionOffice(); office && !office->Folder().empty())
        environment.push_back("WORDSTRIP_OFFICE=" + office->Folder());
    const ChildOutcome outcome = RunChildProcess(args, wait, environment);
    if (outcome.kind == ChildOutcome::Kind::NotStarted) {
        result.reason = "wordstrip (" + args[0] + "): " + DescribeChildOutcome(outcome, wait.bound);
        return result;
    }
    const bool appeared = fs::exists(result.textFile, ec);
    if (outcome.kind != ChildOutcome::Kind::Exited) {
        // Cut short: whatever text it left is not the whole document.
        if (appeared) fs::remove(result.textFile, ec);
        result.reason = "wordstrip " + DescribeChildOutcome(outcome, wait.bound);
        return result;
    }
    if (!appeared) {
        result.reason = "wordstrip " + DescribeChildOutcome(outcome, wait.bound) + " и не создал текст " +
                        fs::path(result.textFile).filename().string();
        if (outcome.exitStatus == 0) result.reason = "wordstrip не создал текст " + fs::path(result.textFile).filename().string();
        return result;
    }
    fs::remove(document, ec); // the text now stands for it
    result.ok = true;
    return result;
}

} // namespace folio
