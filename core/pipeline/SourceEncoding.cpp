#include "pipeline/SourceEncoding.h"

#include "settings/Folders.h"

#include "io/Error.h"
#include "settings/AppSettings.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "text/DetectCp1251.h"
#include "text/TextLines.h"
#include "text/Utf8Source.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace folio {

SourcePreview ReadSourcePreview(const std::string& file, int maxLines)
{
    SourcePreview preview;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) throw Error("Не удалось прочитать " + file + ": " + DescribeErrno(errno));
    if (maxLines <= 0) return preview;
    // Enough whole lines: a line ends at LF, CR LF or a CR not followed by LF.
    std::string bytes;
    int lines = 0;
    int c;
    while (lines < maxLines && (c = std::fgetc(in.get())) != EOF) {
        bytes += static_cast<char>(c);
        if (c == '\n') ++lines;
        else if (c == '\r') {
            const int next = std::fgetc(in.get());
            if (next == '\n') bytes += '\n';
            else if (next != EOF) std::ungetc(next, in.get());
            ++lines;
        }
    }
    if (std::ferror(in.get())) throw Error("Не удалось прочитать " + file + ": " + DescribeErrno(errno));
    preview.lines = SplitTextLines(SourceBytesToCp1251(bytes, &preview.wasUtf8));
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
        preview = ReadSourcePreview(projectFolder + source, Read(settings, appkeys::OptionsReadLines));
    } catch (const Error&) {
        return false;
    }
    if (preview.wasUtf8 || !NeedsCp866Recoding(preview.lines)) return false;
    config.WriteBool(projectkeys::Options, "RecodeCB", true);
    return true;
}

} // namespace folio
