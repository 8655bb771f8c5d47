#pragma once

#include "Runtime/Serialize/PersistentManager.h"

#include <map>

// The player's persistent manager: files are named by path, paths that differ only in ASCII
// letter case are one file, and a path name may be sent to another file on disk.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(MemLabelId label = kMemManager);

    int FileIdentifierToIndex(const FileIdentifier& identifier, bool create) override;
    int PathToFileIndex(const char* path, bool create) override;
    EngineString FileIndexToPath(int index) override;
    FileIdentifier FileIndexToFileIdentifier(int index) override;
    EngineString ResolveFileSystemPath(const EngineString& path) override;

    // A non-empty file-system path adds or replaces the remap of the path name; an empty one
    // removes it.
    void SetPathRemap(const char* pathName, const char* fileSystemPath);

private:
    std::map<EngineString, int> m_PathToIndex;
    dynamic_array<EngineString> m_Paths;
};

// The absolute form of a path: absolute paths stay, "~" is the home folder, anything else is
// joined to the current directory.
EngineString PathToAbsolutePath(const EngineString& path);
