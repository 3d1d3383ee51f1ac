#pragma once
// The EPUB and FB2 books of a project, built from its text file and its metadata into the
// job folder, beside the PDB and the ZIP, to be uploaded like them:
//   EPUB <job folder><basename>.epub   flag "SCreateEPUBCB" ("Создан EPUB")
//   FB2  <job folder><basename>.fb2    flag "SCreateFB2CB"  ("Создан FB2")
// They are switched on for the program folder by [outputs] "epub" and "fb2" of
// "folioset.ini" (missing: off). A book is written whole or not at all: on bad input (an
// empty text, a character outside cp1251, a cover set but missing or not a JPEG or PNG)
// the build fails with a message, the old file stays and the flag is not set.

#include "pipeline/OutputBuilders.h"
#include "settings/AppSettings.h"

#include <string>
#include <vector>

namespace folio {

namespace appkeys {
inline constexpr BoolKey OutputsEpub{"outputs", "epub", false};
inline constexpr BoolKey OutputsFb2{"outputs", "fb2", false};
} // namespace appkeys

struct EbookSwitches {
    bool epub = false;
    bool fb2 = false;
    bool Any() const { return epub || fb2; }
};
EbookSwitches ReadEbookSwitches(const IniFile& settings);

inline std::string EpubFile(const OutputTarget& t) { return t.jobFolder + t.basename + ".epub"; }
inline std::string Fb2File(const OutputTarget& t) { return t.jobFolder + t.basename + ".fb2"; }

struct EbookBuilds {
    std::vector<BuildResult> results; // one per book switched on: EPUB, then FB2
    std::string note;                 // said once when genres had no FB2 code
};

// projectName (cp1251) is the book's title.
EbookBuilds BuildEbooks(const OutputTarget& target, const EbookSwitches& switches, const std::string& dbFolder,
                        const std::string& projectName);

// The project's name in "projects.tbl" of the database folder; empty when the id is not there.
std::string ProjectNameForBook(const std::string& dbFolder, long long projectId);

} // namespace folio
