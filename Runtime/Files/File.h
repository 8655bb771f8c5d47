#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

// The engine's file handle over the virtual file system: the path is made absolute and opened
// by the handler that owns it (a mounted one such as "res:", else the local disk).
class File
{
public:
    enum Mode
    {
        kReadPermission = 0,
        kWritePermission = 1,
        kReadWritePermission = 2,
        kAppendPermission = 3,
    };
    enum BehaviourFlags
    {
        // A failed open is tried again, five attempts in all, 0.2 seconds apart.
        kRetryOpen = 1 << 1,
    };
    static constexpr int kOpenAttempts = 5;

    File();
    // Closes a file still open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const EngineString& path, int mode = kReadPermission, int behaviourFlags = 0);
    // The number of bytes read at the position (less at the end of the file, 0 on failure);
    // the position moves past them.
    size_t Read(uint64_t position, void* buffer, size_t size);
    // Reads at the current position.
    size_t Read(void* buffer, size_t size);
    // True only when every byte was written.
    bool Write(const void* buffer, size_t size);
    uint64_t GetFileLength() const;
    // Advisory lock operations of the handler (1 shared, 2 exclusive, 8 unlock).
    bool Lock(int operation);
    bool IsOpen() const { return m_Accessor != nullptr; }
    // Logs "Closing file <path>" as an error when closing fails; answers whether it
    // succeeded (true for a handle without a file).
    bool Close();
    const EngineString& GetPath() const { return m_Path; }
    uint64_t GetPosition() const { return m_Position; }

private:
    // The open file's accessor; null while closed.
    std::unique_ptr<class FileAccessor> m_Accessor;
    uint64_t m_Position;
    EngineString m_Path;
};

// Whole-file functions over the virtual file system. Paths are made absolute first, except
// where a function says otherwise.
bool IsDirectoryCreated(const EngineString& path);
// An existing entry that is not a directory.
bool IsFileCreated(const EngineString& path);
// True when the directory exists or was made; false for an existing file (without a message).
// A failed creation prints the path, the system's error text and the current directory.
bool CreateDirectory(const EngineString& path);
// Makes the missing parents first; false when a file of the name is in the way.
bool CreateDirectoryRecursive(const EngineString& path);
// Deletes a file, or a directory with everything in it.
bool DeleteFileOrDirectory(const EngineString& path);
uint64_t GetFileLength(const EngineString& path);
// The bits of the mask take the values' bits.
bool SetFileFlags(const EngineString& path, uint32_t mask, uint32_t values);
// The path is used as given.
bool IsFileLocked(const EngineString& path);
// One positional read of the whole size; the path is used as given.
bool ReadFromFile(const EngineString& path, void* buffer, uint64_t position, size_t size);

enum FolderContentsNaming
{
    kNamesRelativeToCurrentDirectory = 0,
    kNamesRelativeToBasePath = 1,
    kNamesAbsolute = 2,
};
// Adds the path of every entry of the directory (not its subdirectories' entries) that the
// filter keeps, named as asked ("relative": the prefix and then every leading "/" removed
// from a path that starts with it). Always true.
bool GetFolderContentsAtPath(const EngineString& path, int filter, std::set<EngineString>& paths, int naming, const EngineString& basePath);

bool IsAbsoluteFilePath(const EngineString& path);
EngineString GetCurrentDirectory();
void SetCurrentDirectory(const EngineString& path);
// Back to no current directory, as at the final clean-up.
void ResetCurrentDirectory();
