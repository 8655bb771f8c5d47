/*
 * Gives each path name a file index and turns path names into places on disk. An index is the
 * position of the path in m_Paths, which is only appended to, so an index stays valid; the map
 * finds it again from the lower-cased path. A new path also adds a slot to the base manager under
 * the same stream mutex, so the base's per-file lists can be used with that index. Remaps are
 * consulted before a path is made absolute.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Misc/StringUtility.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace
{
EngineString LowerCased(const char* path)
{
    EngineString lower(path);
    for (size_t i = 0; i < lower.size(); ++i)
        if (lower[i] >= 'A' && lower[i] <= 'Z')
            lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    return lower;
}
}

EngineString PathToAbsolutePath(const EngineString& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    if (!path.empty() && path[0] == '~')
    {
        const char* home = getenv("HOME");
        // Only the "~" is cut off: "~/saves" becomes HOME followed by "/saves". With HOME unset
        // the result is "/saves".
        return EngineString(home != nullptr ? home : "") + path.substr(1);
    }
    char directory[4096];
    // A current directory that can't be read, or that doesn't fit the buffer, leaves the path
    // relative.
    if (getcwd(directory, sizeof(directory)) == nullptr)
        return path;
    EngineString absolute(directory);
    if (path.empty())
        return absolute;
    return absolute + "/" + path;
}

PathNamePersistentManager::PathNamePersistentManager(MemLabelId label)
    : PersistentManager(label)
    , m_Paths(label)
{
}

int PathNamePersistentManager::PathToFileIndex(const char* path, bool create)
{
    Mutex::AutoLock lock(GetStreamMutex());
    const EngineString key = LowerCased(path);
    auto found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = static_cast<int>(m_Paths.size());
    m_PathToIndex.emplace(key, index);
    // The list keeps the spelling seen first: after "Data/A", asking for "data/a" returns the same
    // index, and FileIndexToPath still answers "Data/A".
    m_Paths.push_back(EngineString(path));
    AddFileSlot();
    return index;
}

int PathNamePersistentManager::FileIdentifierToIndex(const FileIdentifier& identifier, bool create)
{
    return PathToFileIndex(identifier.pathName.c_str(), create);
}

EngineString PathNamePersistentManager::FileIndexToPath(int index)
{
    Mutex::AutoLock lock(GetStreamMutex());
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
        return EngineString();
    return m_Paths[static_cast<size_t>(index)];
}

FileIdentifier PathNamePersistentManager::FileIndexToFileIdentifier(int index)
{
    FileIdentifier identifier;
    identifier.pathName = FileIndexToPath(index);
    return identifier;
}

EngineString PathNamePersistentManager::ResolveFileSystemPath(const EngineString& path)
{
    Mutex::AutoLock lock(GetStreamMutex());
    for (const PathRemap& remap : m_PathRemaps)
        if (StrICmp(remap.pathName.c_str(), path.c_str()) == 0)
            return remap.fileSystemPath;
    return PathToAbsolutePath(path);
}

void PathNamePersistentManager::SetPathRemap(const char* pathName, const char* fileSystemPath)
{
    Mutex::AutoLock lock(GetStreamMutex());
    // The search compares as the remaps are sorted, without regard to case, so the position is
    // either the entry to replace or erase, or the place where a new one keeps the order.
    PathRemap* position = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), pathName,
        [](const PathRemap& remap, const char* name) { return StrICmp(remap.pathName.c_str(), name) < 0; });
    const bool exists = position != m_PathRemaps.end() && StrICmp(position->pathName.c_str(), pathName) == 0;
    if (fileSystemPath == nullptr || fileSystemPath[0] == '\0')
    {
        if (exists)
            m_PathRemaps.erase(position);
        return;
    }
    if (exists)
        position->fileSystemPath = EngineString(fileSystemPath);
    else
        m_PathRemaps.insert(position, PathRemap {EngineString(pathName), EngineString(fileSystemPath)});
}
