#pragma once
// The workbench's own resident office: "wordstrip --run-office" kept for the whole session,
// so that each Word document costs a conversion and not an office start. Every wordstrip that
// ConvertWordDocument runs is given it in WORDSTRIP_OFFICE (its command line stays as it is).
// The keeper holds the read end of a pipe as its standard input: it ends its office when the
// session ends it, and also when the workbench is killed (the kernel closes the pipe).
// The keeper starts the office at the first document, so a session without Word costs nothing.

#include <memory>
#include <string>
#include <sys/types.h>

namespace folio {

class ResidentOffice {
public:
    // Starts the keeper beside the program (the wordstrip ConvertWordDocument runs) and makes
    // it the session's office; never waits for it. Nothing when the environment already names
    // a resident office (wordstrip is given that one) or the keeper cannot be started.
    static std::unique_ptr<ResidentOffice> StartForSession(const std::string& programFolder);

    ResidentOffice(const ResidentOffice&) = delete;
    ResidentOffice& operator=(const ResidentOffice&) = delete;
    // Ends the keeper and its office (bounded wait) and is no longer the session's office.
    ~ResidentOffice();

    // The folder that names it to wordstrip; waits (bounded) for the keeper's word the first
    // time. Empty when the keeper never came up: wordstrip then starts its own office.
    const std::string& Folder();
    pid_t KeeperPid() const { return pid_; }

private:
    ResidentOffice() = default;

    pid_t pid_ = -1;
    int lifeline_ = -1; // write end of the keeper's standard input
    int word_ = -1;     // read end of its standard output
    bool heard_ = false;
    std::string folder_;
};

// The session's office, or nullptr.
ResidentOffice* SessionOffice();

} // namespace folio
