#include "Runtime/Files/FilePaths.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
EngineString& ContentsPath()
{
    static EngineString path;
    return path;
}
}

EngineString AppendPathName(const EngineString& path, const EngineString& name)
{
    if (path.empty())
        return name;
    if (name.empty())
        return path;
    EngineString result(path);
    bool pathSlash = result[result.size() - 1] == '/';
    bool nameSlash = name[0] == '/';
    if (pathSlash && nameSlash)
        result.append(name.c_str() + 1, name.size() - 1);
    else
    {
        if (!pathSlash && !nameSlash)
            result.push_back('/');
        result += name;
    }
    return result;
}

const EngineString& GetApplicationContentsPath()
{
    return ContentsPath();
}

void SetApplicationContentsPath(const EngineString& path)
{
    ContentsPath() = path;
}

bool IsDirectoryCreated(const EngineString& path)
{
    struct stat status;
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateDirectoryRecursive(const EngineString& path)
{
    if (path.empty())
        return false;
    if (IsDirectoryCreated(path))
        return true;
    struct stat status;
    if (::stat(path.c_str(), &status) == 0)
        return false;
    size_t slash = path.rfind("/");
    if (slash != EngineString::npos && slash > 0)
    {
        EngineString parent = path.substr(0, slash);
        if (!CreateDirectoryRecursive(parent))
            return false;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    return IsDirectoryCreated(path);
}
