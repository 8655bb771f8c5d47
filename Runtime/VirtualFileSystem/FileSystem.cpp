/*
 * Decides which handler serves a path and binds entries to it. Mounted handlers are searched from
 * the newest to the oldest; a path that none claims goes to the default handler, which is the
 * local one or, once a data archive is installed, a chain of both. MakeEntry normalises a path and
 * attaches the entry to the handler found, and Delete and Enumerate work through such an entry.
 * `m_Lock` guards the mount list and changes of the default handler, while a separate mutex guards
 * the memory mount count.
 */
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <algorithm>

namespace
{
EngineString& CurrentDirectory()
{
    // Allocated once and never freed, so it stays usable during static clean-up.
    static EngineString* s_CurrentDirectory = new EngineString(kMemFile);
    return *s_CurrentDirectory;
}
}

// The default handler is copied from `m_LocalHandler`. Members are initialised in declaration
// order, so the local handler must be declared first.
FileSystem::FileSystem()
    : m_Lock(ZIZAV_NEW(ReadWriteLock, kMemFile)())
    , m_LocalHandler(ZIZAV_NEW(LocalFileSystemiPhone, kMemFile)())
    , m_DefaultHandler(m_LocalHandler)
    , m_DataArchiveHandler(nullptr)
    , m_DefaultChain(nullptr)
    , m_MemoryFileSystem(ZIZAV_NEW(MemoryFileSystem, kMemFile)("mem:/", kMemFile))
    , m_MemoryMountCount(0)
{
}

FileSystem::~FileSystem()
{
    // Entries that outlive the file system keep their handlers until they let go.
    m_MemoryFileSystem->DeleteWhenUnheld(kMemFile);
    // Takes `m_Lock`, so it has to run before the lock is deleted; it also retires the chain
    // before the local handler that the chain lists.
    RemoveDataArchiveHandler();
    m_LocalHandler->DeleteWhenUnheld(kMemFile);
    ZIZAV_DELETE(m_Lock, kMemFile);
}

// Only the first call builds a handler. Later calls ignore their arguments and return the existing
// one, until it is removed. `make` runs under the write lock, so it must not call back into
// methods that take that lock.
FileSystemHandler* FileSystem::InstallDataArchiveHandler(FileSystemHandler* (*make)(const char* mountPoint), const char* mountPoint)
{
    ReadWriteLock::AutoWriteLock lock(*m_Lock);
    if (m_DataArchiveHandler == nullptr)
    {
        m_DataArchiveHandler = make(mountPoint);
        m_DefaultChain = ZIZAV_NEW(HandlerChain, kMemFile)(std::vector<FileSystemHandler*> {m_LocalHandler, m_DataArchiveHandler});
        m_DefaultHandler = m_DefaultChain;
    }
    return m_DataArchiveHandler;
}

void FileSystem::RemoveDataArchiveHandler()
{
    ReadWriteLock::AutoWriteLock lock(*m_Lock);
    m_DefaultHandler = m_LocalHandler;
    // Out of use at once; entries still attached keep the chain, and through it the archive,
    // until the last of them lets go.
    if (m_DefaultChain != nullptr)
        m_DefaultChain->DeleteWhenUnheld(kMemFile);
    if (m_DataArchiveHandler != nullptr)
        m_DataArchiveHandler->DeleteWhenUnheld(kMemFile);
    // Null pointers let a later install build a new pair and make a repeated removal harmless.
    m_DefaultChain = nullptr;
    m_DataArchiveHandler = nullptr;
}

MemoryFileSystem* FileSystem::AcquireMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryMountMutex);
    // Two acquires mount once: the first takes the count from 0 to 1 and mounts, the second only
    // raises it to 2.
    if (m_MemoryMountCount++ <= 0)
        Mount(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryMountMutex);
    // Only the step from 1 to 0 unmounts. The object itself is kept for the next acquire.
    if (m_MemoryMountCount-- == 1)
        Unmount(m_MemoryFileSystem);
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    ReadWriteLock::AutoWriteLock lock(*m_Lock);
    // A handler listed twice would stay mounted after one Unmount.
    if (std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end())
        return false;
    m_Handlers.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(*m_Lock);
    auto found = std::find(m_Handlers.begin(), m_Handlers.end(), handler);
    if (handler == nullptr || found == m_Handlers.end())
        return false;
    // Only the list entry goes; the handler is not deleted and stays with its owner.
    m_Handlers.erase(found);
    return true;
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    ReadWriteLock::AutoReadLock lock(*m_Lock);
    return std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end();
}

FileSystemHandler* FileSystem::HandlerForPath(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    ReadWriteLock::AutoReadLock lock(*m_Lock);
    // Searched from the back, so a handler mounted later takes precedence over an older one that
    // claims the same path.
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if ((*it)->IsHandled(path))
            return *it;
    return nullptr;
}

size_t FileSystem::HandlerCount() const
{
    ReadWriteLock::AutoReadLock lock(*m_Lock);
    return m_Handlers.size();
}

FileSystemHandler* FileSystem::FindHandler(const char* path) const
{
    if (FileSystemHandler* mounted = HandlerForPath(path))
        return mounted;
    // Also reached for a null path, which no mounted handler is asked about.
    return m_DefaultHandler;
}

EngineString FileSystem::ToAbsolute(const char* path) const
{
    {
        ReadWriteLock::AutoReadLock lock(*m_Lock);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        {
            // Both questions go to one handler before the next is tried, so a newer handler that
            // resolves relative paths wins over an older one that would call the path absolute.
            if ((*it)->IsAbsolute(path))
                return EngineString(path);
            if ((*it)->ResolvesRelativePaths(path))
                return (*it)->ToAbsolute(path);
        }
    }
    return m_LocalHandler->ToAbsolute(path);
}

bool FileSystem::IsAbsolute(const char* path) const
{
    {
        ReadWriteLock::AutoReadLock lock(*m_Lock);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
            if ((*it)->IsAbsolute(path))
                return true;
    }
    return m_LocalHandler->IsAbsolute(path);
}

void FileSystem::MakeEntry(FileSystemEntry& entry, const char* path) const
{
    // Working on a copy matters when `path` points into `entry.path`, which is overwritten below.
    EngineString copy(path != nullptr ? path : "");
    if (copy.size() > kMaxEntryPathLength)
        copy.resize(kMaxEntryPathLength);
    // Done before the handler search, so that "count:\folder" matches the prefix "count:/".
    for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] == '\\')
            copy[i] = '/';
    // The old handler must let go while the entry still has its old path and data.
    if (entry.handler != nullptr)
        entry.handler->DetachEntry(entry);
    entry.path = copy;
    entry.data = nullptr;
    entry.error = kFileSystemErrorNone;
    entry.handler = nullptr;
    entry.accessorHandler = nullptr;
    FindHandler(entry.path.c_str())->AttachEntry(entry);
    // The hold makes DeleteWhenUnheld wait for this entry.
    entry.HoldAttachedHandler();
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t filterFlags)
{
    FileSystemEntry entry;
    MakeEntry(entry, path);
    return entry.handler != nullptr && entry.handler->Enumerate(entry, list, recursive, 0, filterFlags);
}

bool FileSystem::GetAvailableDiskSpace(const char* path, uint64_t& bytes) const
{
    // Mounts are not consulted: the local handler answers even for a path under a mounted prefix.
    return m_LocalHandler->GetAvailableDiskSpace(path, bytes);
}

EngineString FileSystem::GetApplicationContentsPath() const
{
    return m_LocalHandler->GetApplicationContentsPath();
}

EngineString FileSystem::GetLastErrorMessage() const
{
    return m_LocalHandler->GetLastErrorMessage();
}

EngineString FileSystem::GetCurrentDirectory() const
{
    return CurrentDirectory();
}

EngineString FileSystem::SetCurrentDirectory(const EngineString& path)
{
    // Copied before the overwrite, so a caller can restore the old directory later.
    EngineString previous = CurrentDirectory();
    // Cut to the same limit as entry paths; whether the directory exists is not checked.
    CurrentDirectory() = path.size() > kMaxEntryPathLength ? path.substr(0, kMaxEntryPathLength) : path;
    return previous;
}

FileSystem& GetFileSystem()
{
    // Never destroyed: handlers may be unmounted from static clean-up.
    static FileSystem* s_FileSystem = new FileSystem();
    return *s_FileSystem;
}
