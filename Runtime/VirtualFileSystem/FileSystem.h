#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <vector>

class FileEntryInfoList;
class FileSystemHandler;
class HandlerChain;
class LocalFileSystemPosix;
class MemoryFileSystem;
class ReadWriteLock;
struct FileSystemEntry;

// The virtual file system's handler stack. Paths go to the newest handler that owns them, so
// a handler mounted later overrides the ones mounted before it; a path no mounted handler
// claims goes to the local disk. Mounting changes the stack under the writer lock; lookups
// take the reader lock and may come from any thread.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // True when mounted; false for a null handler or one already mounted. The caller keeps ownership.
    bool Mount(FileSystemHandler* handler);
    // True when the handler was mounted and is now removed.
    bool Unmount(FileSystemHandler* handler);
    bool IsMounted(const FileSystemHandler* handler) const;
    // The newest mounted handler that owns the path, or null.
    FileSystemHandler* HandlerForPath(const char* path) const;
    size_t HandlerCount() const;

    // The handler of a path: the newest mounted one that owns it, else the default handler.
    FileSystemHandler* FindHandler(const char* path) const;
    // The local handler, or after a data archive is installed the chain of the local handler
    // and the data archive handler (the archive asked first).
    FileSystemHandler* GetDefaultHandler() const { return m_DefaultHandler; }
    // Installs the player data archive over the data folder's loose files: its nodes are read
    // from the archive, every other path from the folder. False, silently, when the archive
    // does not exist. Defined with the archive file system (link the archive library to use it).
    bool InstallPlayerDataArchive(const char* mountPoint, const char* archivePath);
    FileSystemHandler* GetDataArchiveHandler() const { return m_DataArchiveHandler; }
    // Back to the local handler as default (start-up tests run several players). The chain and
    // the data archive handler are deleted once no entry holds them any more.
    void RemoveDataArchiveHandler();
    // The first mounted handler, newest first, that calls the path absolute keeps it as it is;
    // one that resolves relative paths resolves it; else the local handler does.
    EngineString ToAbsolute(const char* path) const;
    bool IsAbsolute(const char* path) const;
    // An entry for the path: backslashes become slashes, the path is cut to 1,039 characters,
    // and the entry is attached to the path's handler.
    void MakeEntry(FileSystemEntry& entry, const char* path) const;
    // Deletes what the path names through its handler.
    bool Delete(const char* path, bool recursive);
    // Lists below the path through its handler into the list (`FileEntryFilter` flags).
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t filterFlags);
    // The local handler's answers.
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const;
    EngineString GetApplicationContentsPath() const;
    EngineString GetLastErrorMessage() const;

    LocalFileSystemPosix& GetLocalHandler() const { return *m_LocalHandler; }

    // The "mem:/" file system, mounted while anyone has acquired it.
    MemoryFileSystem* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();
    MemoryFileSystem& GetMemoryFileSystem() const { return *m_MemoryFileSystem; }

    // Relative paths of the local disk start here; one for the process, empty at first.
    // Setting it answers the previous one and cuts the new one to 1,039 characters.
    EngineString GetCurrentDirectory() const;
    EngineString SetCurrentDirectory(const EngineString& path);

private:
    // Under the writer lock: the first call makes the data archive handler with `make` (owned
    // from then on) and the default chain; later calls answer the handler made first.
    FileSystemHandler* InstallDataArchiveHandler(FileSystemHandler* (*make)(const char* mountPoint), const char* mountPoint);

    // Made with the file system; held by pointer so that users of the header need only its
    // declaration.
    ReadWriteLock* const m_Lock;
    std::vector<FileSystemHandler*> m_Handlers;
    LocalFileSystemPosix* m_LocalHandler;
    // Read without the lock, changed only under the writer lock.
    FileSystemHandler* m_DefaultHandler;
    FileSystemHandler* m_DataArchiveHandler;
    HandlerChain* m_DefaultChain;
    MemoryFileSystem* m_MemoryFileSystem;
    // Taken before the stack's lock.
    Mutex m_MemoryMountMutex;
    int m_MemoryMountCount;
};

FileSystem& GetFileSystem();
