#include "Runtime/Files/PathNames.h"

#include "Runtime/Files/FilePaths.h"

namespace
{
// The position of the "." of the last component's extension, or npos.
size_t ExtensionDot(const EngineString& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == EngineString::npos || (slash != EngineString::npos && dot < slash))
        return EngineString::npos;
    return dot;
}
}

EngineString AppendPathNameExtension(const EngineString& path, const EngineString& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

EngineString GetPathNameExtension(const EngineString& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == EngineString::npos ? EngineString() : path.substr(dot + 1);
}

EngineString DeletePathNameExtension(const EngineString& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == EngineString::npos ? path : path.substr(0, dot);
}

EngineString GetLastPathNameComponent(const EngineString& path)
{
    const size_t slash = path.rfind('/');
    return slash == EngineString::npos ? path : path.substr(slash + 1);
}

EngineString DeleteLastPathNameComponent(const EngineString& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return EngineString();
    const size_t slash = path.rfind('/', end - 1);
    if (slash == EngineString::npos)
        return EngineString();
    size_t cut = slash;
    while (cut > 0 && path[cut - 1] == '/')
        --cut;
    return cut == 0 ? EngineString("/") : path.substr(0, cut);
}

EngineString GetPathAfterFirstSeparator(const EngineString& path)
{
    const size_t slash = path.find('/');
    return slash == EngineString::npos ? EngineString() : path.substr(slash + 1);
}

EngineString StripLeadingSeparator(const EngineString& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

void ConvertBackslashesToSlashes(EngineString& path)
{
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\')
            path[i] = '/';
}

void ConvertBackslashesToSlashes(char* path)
{
    for (; path != nullptr && *path != '\0'; ++path)
        if (*path == '\\')
            *path = '/';
}

EngineString RebasePath(const EngineString& path, const EngineString& oldRoot, const EngineString& newRoot)
{
    EngineString converted = path;
    EngineString oldConverted = oldRoot;
    EngineString newConverted = newRoot;
    ConvertBackslashesToSlashes(converted);
    ConvertBackslashesToSlashes(oldConverted);
    ConvertBackslashesToSlashes(newConverted);
    const EngineString rest = oldConverted.size() < converted.size() ? converted.substr(oldConverted.size()) : EngineString();
    return AppendPathName(newConverted, rest);
}

std::vector<EngineString> SplitString(const EngineString& text, char separator)
{
    std::vector<EngineString> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == EngineString::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
