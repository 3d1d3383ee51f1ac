/*
 * Attaches a source text to a project. It checks the folder and the file, converts a Word document
 * to text first, brings the result into the project folder without replacing any file there, and
 * records its name as the project's source in "project.cfg". Files taken from the source folder
 * are moved and others are copied; the checks and file steps here report failure through the
 * result's message.
 */
#include "pipeline/AttachSource.h"

#include "io/Error.h"
#include "pipeline/WordConversion.h"
#include "settings/AppSettings.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "text/FileNameText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace folio {

namespace fs = std::filesystem;

namespace {

bool SameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // fs::equivalent with an error code yields false on error or when either path is missing, so
    // an unreadable folder counts as different.
    return fs::equivalent(a, b, ec);
}

void CopyFileNoReplace(const std::string& from, const std::string& to)
{
    std::error_code ec;
    // copy_options::none makes an existing target an error, so nothing in the project folder is
    // overwritten.
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec)
        throw Error("Не удалось скопировать " + FileNameToUtf8(from) + " в " + FileNameToUtf8(to) + ": " +
                    DescribeErrno(ec.value()));
}

} // namespace

void MoveFileNoReplace(const std::string& from, const std::string& to)
{
    // A hard link then an unlink never replaces a file that is already there.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return;
    }
    const int err = errno;
    // These errors mean a link cannot be made here, for example across file systems. Any other
    // error, an existing target among them, is reported instead of falling back to a copy.
    if (err != EXDEV && err != EPERM && err != ENOTSUP && err != EMLINK)
        throw Error("Не удалось переместить " + FileNameToUtf8(from) + " в " + FileNameToUtf8(to) + ": " +
                    DescribeErrno(err));
    CopyFileNoReplace(from, to);
    std::error_code ec;
    fs::remove(from, ec);
}

AttachResult AttachSource(const std::string& programFolder, const std::string& sourceFolder,
                          const std::string& projectFolder, const std::string& file, const ChildWait& wait,
                          std::uint64_t maxSourceBytes)
{
    AttachResult result;
    try {
        RequireProjectFolder(projectFolder);
    } catch (const Error& e) {
        result.message = e.what();
        return result;
    }
    std::error_code ec;
    const fs::path path(file);
    if (path.filename().string().find_first_of("\r\n") != std::string::npos) {
        result.message = "Имя файла " + FileNameToUtf8(file) + " содержит перевод строки: такое имя не записать в project.cfg.";
        return result;
    }
    // A Word document's size says little about its text's: that is checked once it is made.
    const bool document = IsWordDocumentName(path.filename().string());
    // A Word document is checked here with no size limit; the text made from it gets the real
    // limit below.
    if (std::string problem = SourceFileProblem(file, document ? UINT64_MAX : maxSourceBytes); !problem.empty()) {
        result.message = problem;
        return result;
    }
    // A bare file name has an empty parent, which is taken as the current folder.
    const bool fromSourceFolder = SameFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path(), sourceFolder);
    std::string current = file;
    std::string temporaryCopy;
    if (document) {
        if (!fromSourceFolder) {
            // Converted as a copy inside the project folder; the editor's document stays.
            temporaryCopy = projectFolder + path.filename().string();
            try {
                CopyFileNoReplace(file, temporaryCopy);
            } catch (const Error& e) {
                result.message = e.what();
                return result;
            }
            current = temporaryCopy;
        }
        const WordConversion conversion = ConvertWordDocument(programFolder, current, wait);
        if (!conversion.ok) {
            if (!temporaryCopy.empty()) fs::remove(temporaryCopy, ec);
            result.message = std::string(kWordConversionFailedMessage) + "\n" + conversion.reason;
            return result;
        }
        current = conversion.textFile;
        result.converted = true;
        if (std::string problem = SourceFileProblem(current, maxSourceBytes); !problem.empty()) {
            if (!temporaryCopy.empty()) fs::remove(current, ec); // the editor's document stays
            result.message = problem;
            return result;
        }
    }
    result.entry = fs::path(current).filename().string();
    const std::string target = projectFolder + result.entry;
    // A file that is already in the project folder under its own name is neither moved nor copied.
    if (current != target) {
        try {
            // The file is moved when it sits in the source folder or is a copy made here, so no
            // stray copy is left behind; a file from elsewhere is copied and stays where it was.
            if (fromSourceFolder || !temporaryCopy.empty()) MoveFileNoReplace(current, target);
            else CopyFileNoReplace(current, target);
        } catch (const Error& e) {
            result.message = e.what();
            return result;
        }
    }
    IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    Write(config, projectkeys::Source, result.entry);
    result.ok = true;
    return result;
}

} // namespace folio
