/*
 * Reads and writes a book's description or citation as lines in the project folder, runs typed
 * text through FormatText and then a second dash pass, and builds the store's credit block. The
 * file name is appended to the project folder as it stands, so the folder must already end with
 * its separator.
 */
#include "metadata/BookTexts.h"

#include "io/FileIO.h"
#include "settings/Folders.h"
#include "text/FormatText.h"
#include "text/QuotesAndDashes.h"
#include "text/TextLines.h"

namespace folio {

std::optional<std::vector<std::string>> LoadBookText(const std::string& projectFolder, std::string_view fileName)
{
    if (projectFolder.empty()) return std::nullopt; // a project without a folder has no texts
    const auto bytes = ReadFileIfExists(projectFolder + std::string(fileName));
    if (!bytes) return std::nullopt;
    return SplitTextLines(*bytes);
}

bool SaveBookText(const std::string& projectFolder, std::string_view fileName, const std::vector<std::string>& lines)
{
    // Checked before the folder is required, so an empty text returns false even for a project
    // without a folder.
    if (lines.empty()) return false;
    RequireProjectFolder(projectFolder);
    WriteFileAtomic(projectFolder + std::string(fileName), JoinTextLines(lines));
    return true;
}

std::vector<std::string> FormatBookText(const std::vector<std::string>& lines, bool afterEmptyLine, bool postProcess)
{
    FormatOptions options;
    options.AfterEmptyLine = afterEmptyLine;
    options.PostProcess = postProcess;
    const FormatResult formatted = FormatText(lines, options);
    // The dash and quote passes once more over the joined text, after the post-pass.
    return SplitTextLines(ConvertDashes(JoinTextLines(formatted.lines)));
}

std::vector<std::string> StoreCreditLines()
{
    return {"   <p><div align=right><i>(c)" + std::string(kOnlineStoreDomain) + "</i></div></p>", "   <p></p>"};
}

} // namespace folio
