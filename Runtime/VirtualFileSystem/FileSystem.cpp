#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <algorithm>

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

FileSystem& GetFileSystem()
{
    // Never destroyed: handlers may be unmounted from static clean-up.
    static FileSystem* s_FileSystem = new FileSystem();
    return *s_FileSystem;
}
