/*
 * Turns a project's source into its text file. WriteProcessedText picks the route. With either
 * replacement table it reads the whole text, runs ProcessSourceLines and writes the result with
 * WriteTextFile. Otherwise it writes the header lines and then streams the engine's lines through
 * TextFileSink straight into the file. Both routes write through AtomicFileWriter and call Commit
 * only at the end.
 */
#include "pipeline/TextPipeline.h"

#include "io/FileIO.h"
#include "text/FormatStream.h"
#include "replace/ReplacementTable.h"
#include "table/TxtTable.h"
#include "text/ParagraphMode.h"
#include "text/TextLines.h"

namespace folio {

SourceText ReadSourceFile(const std::string& file, std::uint64_t maxBytes)
{
    SourceStream stream(file, maxBytes);
    SourceText source;
    // ReadAll already yields cp1251 for a UTF-8 source, since the stream recodes it.
    source.lines = SplitTextLines(stream.ReadAll());
    source.wasUtf8 = stream.WasUtf8();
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
    AtomicFileWriter out(file);
    for (const std::string& line : lines) out.WriteLine(line);
    // Commit runs only after every line is written, so an exception from any line skips it.
    out.Commit();
}

namespace {

class TextFileSink : public LineSink {
public:
    explicit TextFileSink(AtomicFileWriter& out) : out_(out) {}
    // Forwards each engine line into the writer, which must outlive the sink.
    void Line(std::string_view line) override { out_.WriteLine(line); }

private:
    AtomicFileWriter& out_;
};

} // namespace

void WriteProcessedText(SourceStream& source, const ProcessingOptions& options, const std::string& projectFolder,
                        const std::string& dbFolder, const std::string& textFile)
{
    if (options.RBeforeCB || options.RAfterCB) {
        // A replacement may join or split lines anywhere in the text.
        WriteTextFile(textFile, ProcessSourceLines(SplitTextLines(source.ReadAll()), options, projectFolder, dbFolder,
                                                   source.WasUtf8()));
        return;
    }
    // Header lines are read before the writer opens and are written first, so they lead the file
    // just as on the whole-text route.
    const std::vector<std::string> header =
        options.AddHeaderCB ? ReadHeaderLines(dbFolder) : std::vector<std::string>();
    FormatOptions engine = options.EngineOptions();
    if (source.WasUtf8()) engine.RecodeCp866 = false; // already recoded, and not from cp866
    AtomicFileWriter out(textFile);
    for (const std::string& line : header) out.WriteLine(line);
    TextFileSink sink(out);
    FormatTextStreamInMode(source, ParagraphModeFromIndex(options.AbzRadioGroup), engine, sink);
    out.Commit();
}

} // namespace folio
