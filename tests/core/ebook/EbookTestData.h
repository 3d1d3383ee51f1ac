#pragma once
// The ebook tests' data folder (schema, novels) and the novels processed as the workbench
// processes a project's source.

#include "TestFiles.h"
#include "pipeline/ProcessingOptions.h"
#include "pipeline/TextPipeline.h"

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ebooktest {

inline std::string DataDir() { return FOLIO_EBOOK_TEST_DATA; }

inline std::string Gunzip(const std::string& file)
{
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open " + file);
    std::string out;
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    gzclose(in);
    return out;
}

// The novel (a file of novels/) as the text file of a project whose source it is, with the
// given paragraph mode and the other options at the worker's defaults (header lines off).
inline std::vector<std::string> ProcessedNovel(const std::string& name, int paragraphMode)
{
    testsupport::TempDir dir;
    const std::string source = dir.str() + "source.txt";
    testsupport::writeFile(source, Gunzip(DataDir() + "/novels/" + name));
    folio::SourceText text = folio::ReadSourceFile(source);
    folio::ProcessingOptions options;
    options.AbzRadioGroup = paragraphMode;
    options.AddHeaderCB = false;
    return folio::ProcessSourceLines(std::move(text.lines), options, dir.str(), dir.str(), text.wasUtf8);
}

} // namespace ebooktest
