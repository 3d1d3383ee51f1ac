#include "ftp/JobFolder.h"

#include "project/Projects.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace folio {
namespace {

bool isMkstempSuffix(std::string_view s)
{
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The temporaries of the writers that put jobs into the folder, each renamed over its job
// when complete: WriteFileAtomic's "." + name + ".tmp-PID-XXXXXX" (".tmp-XXXXXX" before), the
// sender's own hold of a job it just sent, and the "name.XXXXXX" of the
// PDB converter and of the ZIP library.
bool isWriteInProgress(const std::string& name)
{
    if (name.size() >= 12 && name[0] == '.' && name.find(".tmp-", 1) != std::string::npos) return true;
    if (name.size() < 12 || name[name.size() - 7] != '.') return false;
    if (!isMkstempSuffix(std::string_view(name).substr(name.size() - 6))) return false;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 7);
    for (std::string_view job : {".zip", ".pdb", ".jpg"})
        if (stem.size() > job.size() && stem.substr(stem.size() - job.size()) == job) return true;
    return false;
}

} // namespace

std::vector<std::string> ListJobs(const std::string& jobFolder)
{
    std::vector<std::string> jobs = ListFolderFiles(jobFolder);
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), isWriteInProgress), jobs.end());
    return jobs;
}

} // namespace folio
