#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class FileSystemHandler;

// Error codes kept in an entry.
constexpr int kFileSystemErrorNone = 0;
constexpr int kFileSystemErrorNotFound = 1;
constexpr int kFileSystemErrorAccessDenied = 9;
// Cross-device, or a move between two handlers.
constexpr int kFileSystemErrorCrossDevice = 10;
constexpr int kFileSystemErrorOther = 14;
// A request the handler does not support.
constexpr int kFileSystemErrorNotSupported = 15;

// The longest path an entry keeps; longer ones are cut.
constexpr size_t kMaxEntryPathLength = 1039;

enum FilePermission
{
    kFileReadPermission = 0,
    // Creates or truncates.
    kFileWritePermission = 1,
    // Creates a missing file.
    kFileReadWritePermission = 2,
    // Creates a missing file; writes go to the end.
    kFileAppendPermission = 3,
};

// Advisory lock operations.
enum FileLockOperation
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// Where a seek of an open file of `size` bytes at `position` lands: the offset from the start,
// from the position, or back from the end. False for an unknown origin and for a target that
// wraps or lies before the start; the caller checks the target against the size.
bool ComputeSeekTarget(uint64_t position, uint64_t size, uint64_t offset, int origin, uint64_t& target);

// The part of a path after `prefix` (matched over its length, or anywhere in the path when
// `anywhere`), with leading slashes skipped (at most `maxSlashes`); the whole path when the
// prefix is not found.
const char* PathAfterPrefix(const char* path, const char* prefix, bool anywhere, int maxSlashes);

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

    // The operations below answer as a handler that does not support them: most store error
    // 15 in the entry and fail.
    virtual bool IsAbsolute(const char* path) const;
    // True for a handler that turns relative paths into absolute ones.
    virtual bool ResolvesRelativePaths(const char* path) const;
    virtual bool GetParent(const char* path, EngineString& parent) const;
    // A pointer into the path after its last separator, or null.
    virtual const char* GetLastPathComponent(const char* path) const;
    virtual bool IsDirectory(FileEntryData& file);
    virtual bool IsSymLink(FileEntryData& file);
    virtual bool IsReadOnly(FileEntryData& file);
    // Seconds since 1970; 0 when unknown.
    virtual int64_t GetLastModified(FileEntryData& file);
    virtual bool IsLocked(FileEntryData& file);
    virtual bool SetAttributes(FileEntryData& file, uint32_t mask, uint32_t values);
    virtual bool CreateAsFile(FileEntryData& file);
    virtual bool Lock(FileEntryData& file, int operation);
    virtual bool SetReadOnly(FileEntryData& file, bool readOnly);
    // Both entries under this handler.
    virtual bool Copy(FileEntryData& from, FileEntryData& to);
    virtual bool Move(FileEntryData& from, FileEntryData& to);
    virtual bool Touch(FileEntryData& file);
};
