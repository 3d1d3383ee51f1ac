#pragma once
// From a project's source to its text file: the source read (a UTF-8 source recoded to
// cp1251), the replacements before processing, the engine in the project's paragraph mode,
// the replacements after processing and the header lines from "config.tbl".

#include "pipeline/ProcessingOptions.h"
#include "pipeline/SourceFile.h"
#include "pipeline/SourceStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folio {

struct SourceText {
    std::vector<std::string> lines; // cp1251
    bool wasUtf8 = false;           // recoded from UTF-8 (then there is nothing to recode from cp866)
};

// Reads a source file as lines; throws folio::Error naming the file when it cannot be read, is
// not a regular file or is larger than `maxBytes` (pipeline/SourceFile.h).
SourceText ReadSourceFile(const std::string& file, std::uint64_t maxBytes = DefaultMaxSourceBytes());

// The "cf_value" of every row of "config.tbl" whose "id_config" is "header", in table order.
std::vector<std::string> ReadHeaderLines(const std::string& dbFolder);

// The text file's lines for the source lines: "rbefore.tbl" when RBeforeCB, the engine,
// "rafter.tbl" when RAfterCB (tables of the project folder), the header lines in front when
// AddHeaderCB. Throws folio::Error when a replacement expression is rejected.
std::vector<std::string> ProcessSourceLines(std::vector<std::string> sourceLines, const ProcessingOptions& options,
                                            const std::string& projectFolder, const std::string& dbFolder,
                                            bool sourceWasUtf8 = false);

// Writes the lines, each followed by CR LF, replacing the file atomically.
void WriteTextFile(const std::string& file, const std::vector<std::string>& lines);

// The whole text stage: the text file `textFile` made from the source as ProcessSourceLines
// and WriteTextFile make it. Without replacement tables the engine's lines go straight into
// the file, so that neither the source nor the text is ever whole in memory; the tables work
// on the whole text. Throws folio::Error (source.ReadFailed() tells a source that could not be
// read to the end); the text file is then left as it was.
void WriteProcessedText(SourceStream& source, const ProcessingOptions& options, const std::string& projectFolder,
                        const std::string& dbFolder, const std::string& textFile);

} // namespace folio
