#include "pipeline/TextPipeline.h"

#include "io/FileIO.h"
#include "replace/ReplacementTable.h"
#include "table/TxtTable.h"
#include "text/ParagraphMode.h"
#include "text/TextLines.h"
#include "text/Utf8Source.h"

namespace folio {

SourceText ReadSourceFile(const std::string& file, std::uint64_t maxBytes)
{
    SourceText source;
    const std::string text = SourceBytesToCp1251(ReadSourceBytes(file, maxBytes), &source.wasUtf8);
    source.lines = SplitTextLines(text);
    return source;
}

std::vector<std::string> ReadHeaderLines(const std::string& dbFolder)
{
    std::vector<std::string> lines;
    TVtTxtTable config(dbFolder + "config.tbl");
    config.SetFilter("id_config", std::string("header"));
    while (!config.Eof()) {
        lines.push_back(config.GetValue("cf_value"));
        config.Next();
    }
    config.Release();
    return lines;
}

std::vector<std::string> ProcessSourceLines(std::vector<std::string> lines, const ProcessingOptions& options,
                                            const std::string& projectFolder, const std::string& dbFolder,
                                            bool sourceWasUtf8)
{
    if (options.RBeforeCB) ApplyReplacementTable(projectFolder, "rbefore.tbl", lines);
    FormatOptions engine = options.EngineOptions();
    if (sourceWasUtf8) engine.RecodeCp866 = false; // already recoded, and not from cp866
    std::vector<std::string> out =
        FormatTextInMode(lines, ParagraphModeFromIndex(options.AbzRadioGroup), engine).lines;
    if (options.RAfterCB) ApplyReplacementTable(projectFolder, "rafter.tbl", out);
    if (options.AddHeaderCB) {
        std::vector<std::string> header = ReadHeaderLines(dbFolder);
        out.insert(out.begin(), std::make_move_iterator(header.begin()), std::make_move_iterator(header.end()));
    }
    return out;
}

void WriteTextFile(const std::string& file, const std::vector<std::string>& lines)
{
    WriteFileAtomic(file, JoinTextLines(lines));
}

} // namespace folio
