#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"

#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"

bool LocalFileSystemiPhone::SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values)
{
    return SetFileBackupFlags(file.path.c_str(), mask, values);
}
