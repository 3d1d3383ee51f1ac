#pragma once
// The first lines of a project's source, as the files page's viewer loads them, and the
// code-page test that loading makes: a source in UTF-8 (decided on the whole file) is
// recoded to cp1251; a source that
// DetectCp1251 does not take for cp1251 is recoded from cp866 and the project's "RecodeCB"
// is set, so that processing recodes it too.

#include "pipeline/SourceFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folio {

class IniFile;

struct SourcePreview {
    std::vector<std::string> lines; // cp1251, at most the lines asked for
    bool wasUtf8 = false;
};

// Up to `maxLines` lines of the file (fewer at its end; none for 0 or less), recoded from UTF-8
// when the whole file is UTF-8 (LooksLikeUtf8), as processing reads it. Throws folio::Error
// when the file cannot be read.
SourcePreview ReadSourcePreview(const std::string& file, int maxLines,
                                std::uint64_t maxBytes = DefaultMaxSourceBytes());

// True when DetectCp1251 does not take the lines (joined with CR LF) for cp1251.
bool NeedsCp866Recoding(const std::vector<std::string>& lines);

// The test of loading for the project's stored source ([files] "source"), [options]
// "readlines" lines of it: sets [options] "RecodeCB" when the source is neither UTF-8 nor
// taken for cp1251. Returns whether it set it. A source that cannot be read changes nothing.
bool TestSourceEncoding(const IniFile& settings, const std::string& projectFolder);

} // namespace folio
