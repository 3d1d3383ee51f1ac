#pragma once
// One copy of folioset per program folder: two copies would overwrite each other's tables.
// A copy claims the folder at start by locking "folioset.lock" in it; the lock goes with the
// process, so a copy that crashed leaves the folder free.

#include <memory>
#include <string>

class Dialogs;
class QWidget;

class ProgramFolderClaim {
public:
    ~ProgramFolderClaim();
    ProgramFolderClaim(const ProgramFolderClaim&) = delete;
    ProgramFolderClaim& operator=(const ProgramFolderClaim&) = delete;

    // Claims the folder (ending with the separator). When another copy holds it, or the lock
    // file cannot be made, the editor is told why and nothing is returned.
    static std::unique_ptr<ProgramFolderClaim> Claim(const std::string& programFolder, Dialogs& dialogs,
                                                     QWidget* parent = nullptr);

private:
    explicit ProgramFolderClaim(int fd) : fd_(fd) {}
    int fd_;
};
