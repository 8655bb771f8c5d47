#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <climits>
#include <cstring>

bool ComputeSeekTarget(uint64_t position, uint64_t size, uint64_t offset, int origin, uint64_t& target)
{
    switch (origin)
    {
    case kFileOriginBegin:
        target = offset;
        return true;
    case kFileOriginCurrent:
        target = position + offset;
        return target >= position;
    case kFileOriginEnd:
        target = size - offset;
        return offset <= size;
    default:
        return false;
    }
}

const char* PathAfterPrefix(const char* path, const char* prefix, bool anywhere, int maxSlashes)
{
    const size_t length = std::strlen(prefix);
    const char* rest = path;
    if (length > 0)
    {
        const char* found = anywhere ? std::strstr(path, prefix) : (std::strncmp(path, prefix, length) == 0 ? path : nullptr);
        if (found != nullptr)
            rest = found + length;
    }
    for (int skipped = 0; *rest == '/' && skipped < maxSlashes; ++skipped)
        ++rest;
    return rest;
}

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

namespace
{
bool NotSupported(FileEntryData& file)
{
    file.errorCode = kFileSystemErrorNotSupported;
    return false;
}
}

bool FileSystemHandler::IsAbsolute(const char*) const
{
    return false;
}

bool FileSystemHandler::ResolvesRelativePaths(const char*) const
{
    return false;
}

bool FileSystemHandler::GetParent(const char*, EngineString&) const
{
    return false;
}

const char* FileSystemHandler::GetLastPathComponent(const char*) const
{
    return nullptr;
}

bool FileSystemHandler::IsDirectory(FileEntryData& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::IsSymLink(FileEntryData& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::IsReadOnly(FileEntryData& file)
{
    return NotSupported(file);
}

int64_t FileSystemHandler::GetLastModified(FileEntryData& file)
{
    NotSupported(file);
    return 0;
}

bool FileSystemHandler::IsLocked(FileEntryData& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::SetAttributes(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::Lock(FileEntryData& file, int)
{
    return NotSupported(file);
}

bool FileSystemHandler::SetReadOnly(FileEntryData& file, bool)
{
    return NotSupported(file);
}

bool FileSystemHandler::Copy(FileEntryData& from, FileEntryData&)
{
    return NotSupported(from);
}

bool FileSystemHandler::Move(FileEntryData& from, FileEntryData&)
{
    return NotSupported(from);
}

bool FileSystemHandler::Touch(FileEntryData& file)
{
    return NotSupported(file);
}
