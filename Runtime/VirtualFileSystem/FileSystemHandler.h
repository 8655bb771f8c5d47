#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class FileSystemHandler;

// Error code of a request the handler does not support.
constexpr int kFileSystemErrorNotSupported = 15;

enum FilePermission
{
    kFileReadPermission = 0,
    kFileWritePermission = 1,
    kFileAppendPermission = 2,
    kFileReadWritePermission = 3,
};

enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// The virtual file system's record of one path or open file.
struct FileEntryData
{
    EngineString path;
    FileSystemHandler* handler = nullptr;
    FileSystemHandler* boundHandler = nullptr;
    // The owning handler's open-file state.
    void* handlerData = nullptr;
    int errorCode = 0;
};

// One handler of the virtual file system's stack: answers which paths it owns and serves them.
// The defaults refuse what a read-only handler cannot do.
class FileSystemHandler
{
public:
    virtual ~FileSystemHandler() = default;

    virtual bool Open(FileEntryData& file, FilePermission permission, uint32_t behaviourFlags) = 0;
    virtual bool Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(FileEntryData& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntryData& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntryData& file) = 0;
    virtual bool Seek(FileEntryData& file, uint64_t offset, int origin) = 0;
    virtual uint64_t Position(const FileEntryData& file) const = 0;
    virtual bool SetFileLength(FileEntryData& file, uint64_t length);
    virtual uint64_t Size(const FileEntryData& file) const = 0;
    virtual bool OwnsPath(const char* path) const = 0;
    virtual EngineString ToLocal(const char* path) const = 0;
    virtual bool OwnsPath(const FileEntryData& file) const = 0;
    virtual bool Bind(FileEntryData& file) = 0;
    virtual const char* Name() const = 0;
    virtual bool Exists(const FileEntryData& file) const = 0;
    virtual bool CreateAsDir(FileEntryData& file);
    virtual bool Delete(FileEntryData& file, bool recursive);
    // Calls `visit` for each entry below the path; false when the handler cannot list it.
    virtual bool Enumerate(const FileEntryData& file, bool recursive, bool (*visit)(const char* path, void* userData), void* userData);
    virtual bool Unlock(FileEntryData& file) = 0;
    virtual bool IsAccessible(const FileEntryData& file) const;
};
