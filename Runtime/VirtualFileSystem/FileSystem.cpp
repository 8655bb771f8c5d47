#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <algorithm>

namespace
{
EngineString& CurrentDirectory()
{
    static EngineString* s_CurrentDirectory = new EngineString(kMemFile);
    return *s_CurrentDirectory;
}
}

FileSystem::FileSystem()
    : m_LocalHandler(ZIZAV_NEW(LocalFileSystemiPhone, kMemFile)())
    , m_MemoryFileSystem(ZIZAV_NEW(MemoryFileSystem, kMemFile)("mem:/", kMemFile))
    , m_MemoryMountCount(0)
{
}

FileSystem::~FileSystem()
{
    ZIZAV_DELETE(m_MemoryFileSystem, kMemFile);
    ZIZAV_DELETE(m_LocalHandler, kMemFile);
}

MemoryFileSystem* FileSystem::AcquireMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryMountMutex);
    if (m_MemoryMountCount++ <= 0)
        MountHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryMountMutex);
    if (m_MemoryMountCount-- == 1)
        UnmountHandler(m_MemoryFileSystem);
}

int FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return 0;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end())
        return 0;
    m_Handlers.push_back(handler);
    return 1;
}

int FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    auto found = std::find(m_Handlers.begin(), m_Handlers.end(), handler);
    if (handler == nullptr || found == m_Handlers.end())
        return 0;
    m_Handlers.erase(found);
    return 1;
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end();
}

FileSystemHandler* FileSystem::HandlerForPath(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if ((*it)->OwnsPath(path))
            return *it;
    return nullptr;
}

size_t FileSystem::HandlerCount() const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return m_Handlers.size();
}

FileSystemHandler* FileSystem::FindHandler(const char* path) const
{
    if (FileSystemHandler* mounted = HandlerForPath(path))
        return mounted;
    return m_LocalHandler;
}

EngineString FileSystem::ToAbsolute(const char* path) const
{
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        {
            if ((*it)->IsAbsolute(path))
                return EngineString(path);
            if ((*it)->ResolvesRelativePaths(path))
                return (*it)->ToLocal(path);
        }
    }
    return m_LocalHandler->ToLocal(path);
}

bool FileSystem::IsAbsolute(const char* path) const
{
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
            if ((*it)->IsAbsolute(path))
                return true;
    }
    return m_LocalHandler->IsAbsolute(path);
}

void FileSystem::MakeEntry(FileEntryData& entry, const char* path) const
{
    EngineString copy(path != nullptr ? path : "");
    if (copy.size() > kMaxEntryPathLength)
        copy.resize(kMaxEntryPathLength);
    for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] == '\\')
            copy[i] = '/';
    entry.path = copy;
    entry.handlerData = nullptr;
    entry.errorCode = kFileSystemErrorNone;
    entry.handler = nullptr;
    entry.boundHandler = nullptr;
    FindHandler(entry.path.c_str())->Bind(entry);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntryData entry;
    MakeEntry(entry, path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

EngineString FileSystem::GetCurrentDirectory() const
{
    return CurrentDirectory();
}

EngineString FileSystem::SetCurrentDirectory(const EngineString& path)
{
    EngineString previous = CurrentDirectory();
    CurrentDirectory() = path.size() > kMaxEntryPathLength ? path.substr(0, kMaxEntryPathLength) : path;
    return previous;
}

FileSystem& GetFileSystem()
{
    // Never destroyed: handlers may be unmounted from static clean-up.
    static FileSystem* s_FileSystem = new FileSystem();
    return *s_FileSystem;
}
