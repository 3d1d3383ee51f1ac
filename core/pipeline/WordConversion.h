#pragma once
// A Word document of the source folder turned into text by wordstrip (the program folder's,
// else the one installed beside the program or on PATH):
//   wordstrip -o<document's folder>/ <document>
// run without a shell, within a bounded wait, and given the session's resident office when
// there is one (ResidentOffice.h); a path that wordstrip would read as its own syntax,
// "$HOME" or "*", is converted under a plain name and its text put back. Success is
// the document's name with ".txt" appearing in its folder; the document is then deleted.
// A text file of that name that was already there is never taken for the conversion's
// result: the document is then left alone, as it is on every failure.

#include "pipeline/ChildProcess.h"

#include <string>
#include <string_view>

namespace folio {

struct WordConversion {
    bool ok = false;
    std::string textFile; // the document's path with ".txt"
    std::string reason;   // why not, for the editor (empty when ok)
};

inline constexpr std::string_view kWordConversionFailedMessage =
    "Не удалось преобразовать файл из формата MS Word. Придется вам руками...";

// True for the extensions the attach step converts (".doc", ".docx", any case).
bool IsWordDocumentName(std::string_view fileName);

// The path with its extension replaced by ".txt".
std::string TextFileNameFor(const std::string& path);

WordConversion ConvertWordDocument(const std::string& programFolder, const std::string& document,
                                   const ChildWait& wait = {});

} // namespace folio
