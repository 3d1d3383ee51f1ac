#pragma once
// The folder a page writes a project's edits into.

#include "PageContext.h"

#include <filesystem>
#include <string>

// The project's folder, or empty when the project is gone or its folder vanished from the
// disk (the tree tells the editor so once; the pages then write nothing rather than fail).
inline std::string WritableProjectFolder(PageContext& context, long long projectId)
{
    std::string folder = context.ProjectFolder(projectId);
    if (!folder.empty() && !std::filesystem::is_directory(folder)) folder.clear();
    return folder;
}
