#pragma once

#include "Runtime/Threads/ReadWriteLock.h"

#include <vector>

class FileSystemHandler;

// The virtual file system's handler stack. Paths go to the newest handler that owns them, so
// a handler mounted later overrides the ones mounted before it. Mounting changes the stack
// under the writer lock; lookups take the reader lock and may come from any thread.
class FileSystem
{
public:
    // 1 when mounted; 0 for a null handler or one already mounted. The caller keeps ownership.
    int MountHandler(FileSystemHandler* handler);
    // 1 when the handler was mounted and is now removed, else 0.
    int UnmountHandler(FileSystemHandler* handler);
    bool IsMounted(const FileSystemHandler* handler) const;
    // The newest mounted handler that owns the path, or null.
    FileSystemHandler* HandlerForPath(const char* path) const;
    size_t HandlerCount() const;

private:
    mutable ReadWriteLock m_Lock;
    std::vector<FileSystemHandler*> m_Handlers;
};

FileSystem& GetFileSystem();
