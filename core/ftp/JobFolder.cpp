#include "ftp/JobFolder.h"

#include "project/Projects.h"

#include <algorithm>

namespace folio {
namespace {

// WriteFileAtomic's temporary: "." + the target's name + ".tmp-" + six characters.
bool isWriteInProgress(const std::string& name)
{
    if (name.size() < 12 || name[0] != '.') return false;
    return name.compare(name.size() - 11, 5, ".tmp-") == 0;
}

} // namespace

std::vector<std::string> ListJobs(const std::string& jobFolder)
{
    std::vector<std::string> jobs = ListFolderFiles(jobFolder);
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), isWriteInProgress), jobs.end());
    return jobs;
}

} // namespace folio
