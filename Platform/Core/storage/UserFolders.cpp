/*
 * Keeps one process-wide home path behind a mutex and derives the user-domain folders from it by
 * appending fixed suffixes. While no path has been set, the home is worked out from the
 * environment again on each query. CreateFolder stands apart: it takes whatever path it is given
 * and does not consult the home.
 */
#include "Platform/Core/storage/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
std::mutex s_UserFoldersMutex;
std::string s_Home;

std::string DefaultHome()
{
    const char* data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, and HOME is tried next.
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/cobblecart";
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share/cobblecart";
    return std::string();
}
}

std::string GetHomeFolder()
{
    std::lock_guard<std::mutex> lock(s_UserFoldersMutex);
    return s_Home.empty() ? DefaultHome() : s_Home;
}

void SetHomeFolder(const std::string& path)
{
    std::string absolute = path;
    if (!absolute.empty() && absolute[0] != '/')
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) != nullptr)
            absolute = std::string(cwd) + "/" + absolute;
    }
    // "/data/app//" becomes "/data/app", while a lone "/" stays, because an empty string would
    // select the default home.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    std::lock_guard<std::mutex> lock(s_UserFoldersMutex);
    s_Home = absolute;
}

std::string GetUserFolder(UserFolder folder)
{
    std::string home = GetHomeFolder();
    if (home.empty())
        return home;
    switch (folder)
    {
    case UserFolder::kDocuments: return home + "/Documents";
    case UserFolder::kLibrary: return home + "/Library";
    case UserFolder::kCaches: return home + "/Library/Caches";
    case UserFolder::kPreferences: return home + "/Library/Preferences";
    }
    return std::string();
}

bool CreateFolder(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Parents come first: for "/a/b/c" with only "/a" present, the recursion makes "/a/b" before
    // "c". A slash at index 0 ends it at the root.
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolder(path.substr(0, slash)))
        return false;
    // EEXIST counts as success because another thread or process may create the folder after the
    // stat above.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
}
