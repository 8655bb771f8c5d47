#include "Runtime/Files/PlayerFolders.h"

#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"

namespace
{
EngineString ExistingOrCreated(const EngineString& folder)
{
    if (folder.empty())
        return EngineString();
    if (IsDirectoryCreated(folder) || CreateDirectoryRecursive(folder))
        return folder;
    return EngineString();
}
}

EngineString GetDataPath()
{
    return AppendPathName(GetApplicationContentsPath(), EngineString("Data"));
}

EngineString GetStreamingAssetsPath()
{
    return AppendPathName(GetDataPath(), EngineString("Raw"));
}

EngineString GetPersistentDataPath()
{
    return ExistingOrCreated(GetDocumentsPath());
}

EngineString GetTemporaryCachePath()
{
    return ExistingOrCreated(GetCachesPath());
}

EngineString GetSharedFolder()
{
    return EngineString("Shared");
}
