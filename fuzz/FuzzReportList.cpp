// Fuzz target: an answer of the site, of any bytes, read as a reference report: decoded to
// cp1251, stripped of markup and parsed line by line, as the update does before it merges.
// The first byte picks the Content-Type it came with. Besides crashes and sanitizer findings
// it checks what the reading promises: no markup and no empty line survive the stripping; a
// line parses to an id and at most two fields, or fails with folio::Error, and a line the
// parser took whole gives back its own pieces.
#include "io/Error.h"
#include "site/ReferenceLists.h"
#include "site/ReportText.h"
#include "text/TextLines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "report reading promise broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const contentTypes[] = {"", "text/plain; charset=utf-8", "text/html; charset=windows-1251",
                                               "text/plain"};
    const char* contentType = contentTypes[data[0] % 4];
    const folio::ReportText report =
        folio::DecodeReportText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), contentType);
    Check(report.ok != !report.reason.empty(), "a refusal says why, an accepted text has no reason");
    if (!report.ok) return 0;
    std::vector<std::string> lines = folio::SplitTextLines(report.text);
    folio::StripMarkup(lines);
    for (const std::string& line : lines) {
        Check(!line.empty(), "no empty line after stripping");
        Check(line.find('<') == std::string::npos, "no markup after stripping");
        Check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos, "one line, no break");
        try {
            const folio::ListLine parsed = folio::ParseListLine(line);
            const size_t semicolon = line.find(';');
            if (semicolon == std::string::npos) {
                Check(parsed.id == 0, "a line without ';' has no id");
                continue;
            }
            Check(parsed.first.find(';') == std::string::npos && parsed.second.find(';') == std::string::npos,
                  "a field holds no ';'");
            Check(line.size() >= parsed.first.size() + parsed.second.size(), "fields come from the line");
        } catch (const folio::Error&) {
            // A text before ';' that is no integer: the update ends with this message.
        }
    }
    return 0;
}
