#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

bool FileSystemHandler::SetFileLength(FileEntryData&, uint64_t)
{
    return false;
}

bool FileSystemHandler::CreateAsDir(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::Delete(FileEntryData&, bool)
{
    return false;
}

bool FileSystemHandler::Enumerate(const FileEntryData&, bool, bool (*)(const char*, void*), void*)
{
    return false;
}

bool FileSystemHandler::IsAccessible(const FileEntryData&) const
{
    return false;
}
