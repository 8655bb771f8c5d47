/*
 * Answers the device's path and attribute calls by passing them on to platform functions.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"

#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "Runtime/Files/FilePaths.h"

bool LocalFileSystemiPhone::SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values)
{
    return SetFileBackupFlags(file.path.c_str(), mask, values);
}

EngineString LocalFileSystemiPhone::GetApplicationPath() const
{
    // The leading :: is needed: unqualified, this name would mean the member below, which calls
    // back here without end.
    return ::GetApplicationContentsPath();
}

EngineString LocalFileSystemiPhone::GetApplicationContentsPath() const
{
    return GetApplicationPath();
}

EngineString LocalFileSystemiPhone::GetCachesPath() const
{
    return ::GetCachesPath();
}

EngineString LocalFileSystemiPhone::GetUserDataPath() const
{
    return GetLibraryPath();
}
