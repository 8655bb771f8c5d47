#include "Runtime/Files/FilePaths.h"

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
