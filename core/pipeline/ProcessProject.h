#pragma once
// The background processing of one project, as the worker does it with the options stored
// in the project's "project.cfg": the text file, "ProcessCB", then the PDB and the ZIP.
// Everything it needs was copied beforehand (on the window's thread), so it touches
// nothing shared but the project's own files.

#include "ebook/EbookBuilders.h"
#include "pipeline/ChildProcess.h"

#include <string>
#include <vector>

namespace folio {

struct WorkerProject {
    long long projectId = 0;   // 0: nothing was queued
    std::string projectFolder; // with separator; empty when the project no longer exists
    std::string dbFolder;      // with separator
    std::string pdbMaker;      // [converters] "pdbmaker"
    std::string jobFolder;     // with separator: <jobs>/FTP/
    std::string programFolder; // with separator
    // The window's worker builds no zTXT; the console tool does when the project's
    // "CreateWSLCB" asks for it, with this converter.
    bool buildZtxt = false;
    std::string ztxtMaker;
    // [outputs] "epub" and "fb2" of the program folder's settings.
    EbookSwitches ebooks;
};

struct ProjectOutcome {
    enum class Status {
        Dropped,   // the project is gone (no folder): nothing read or written
        NoSource,  // the source could not be read: nothing written
        Processed, // the text file was written and "ProcessCB" set
    };
    Status status = Status::Dropped;
    std::string reason;                // Dropped, NoSource: why
    std::vector<std::string> made;     // files made, text file first
    std::vector<std::string> failures; // builders that failed, one line each
    std::vector<std::string> notes;    // said by builders that succeeded

    bool Complete() const { return status == Status::Processed && failures.empty(); }
};

inline constexpr std::string_view kProjectGoneReason = "проекта больше нет в списке проектов";

// Processes the project. A replacement expression that is rejected or a file that cannot
// be written throws folio::Error: that ends the project's processing there.
ProjectOutcome ProcessProject(const WorkerProject& project, const ChildWait& converterWait = {});

} // namespace folio
