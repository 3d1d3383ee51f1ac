#include "pipeline/SourceEncoding.h"

#include "settings/Folders.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "settings/AppSettings.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "text/DetectCp1251.h"
#include "text/TextLines.h"
#include "text/Utf8Source.h"

namespace folio {

SourcePreview ReadSourcePreview(const std::string& file, int maxLines, std::uint64_t maxBytes)
{
    // The encoding is decided on the whole file, as processing decides it: a UTF-8 book with a
    // bad byte far below the first lines must not show as UTF-8 here and be cp1251 there.
    SourcePreview preview;
    const std::string bytes = ReadSourceBytes(file, maxBytes); // never a FIFO, never unbounded
    if (maxLines <= 0) return preview;
    preview.wasUtf8 = LooksLikeUtf8(bytes);
    // Only the lines shown are recoded: a line ends at LF, CR LF or a CR not followed by LF.
    size_t end = 0;
    for (int lines = 0; lines < maxLines && end < bytes.size(); ++lines) {
        const size_t stop = bytes.find_first_of("\r\n", end);
        if (stop == std::string::npos) end = bytes.size();
        else end = stop + (bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1);
    }
    const std::string_view shown(bytes.data(), end);
    preview.lines = SplitTextLines(preview.wasUtf8 ? Utf8ToCp1251(shown) : std::string(shown));
    if (static_cast<int>(preview.lines.size()) > maxLines) preview.lines.resize(static_cast<size_t>(maxLines));
    return preview;
}

bool NeedsCp866Recoding(const std::vector<std::string>& lines)
{
    return !DetectCp1251(JoinTextLines(lines));
}

bool TestSourceEncoding(const IniFile& settings, const std::string& projectFolder)
{
    RequireProjectFolder(projectFolder);
    IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    const std::string source = Read(config, projectkeys::Source);
    if (source.empty() || config.ReadBool(projectkeys::Options, "RecodeCB", false)) return false;
    SourcePreview preview;
    try {
        preview = ReadSourcePreview(projectFolder + source, Read(settings, appkeys::OptionsReadLines),
                                    MaxSourceBytes(settings));
    } catch (const Error&) {
        return false;
    }
    if (preview.wasUtf8 || !NeedsCp866Recoding(preview.lines)) return false;
    config.WriteBool(projectkeys::Options, "RecodeCB", true);
    return true;
}

} // namespace folio
