#include "Runtime/Archive/ArchiveFileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cstring>

namespace
{
struct ArchiveReadFile
{
    ArchiveStorageReader* reader;
    uint64_t offset;
    uint64_t size;
    uint64_t position;
};

ArchiveReadFile* ArchiveFileOf(const FileEntryData& file)
{
    return static_cast<ArchiveReadFile*>(file.handlerData);
}

bool PathBeginsWith(const char* path, const EngineString& prefix)
{
    return !prefix.empty() && std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

void DeleteArchiveReadFile(ArchiveReadFile* file)
{
    file->reader->ReleaseFile();
    file->reader->Release();
    ZIZAV_DELETE(file, kMemFile);
}
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint)
    : m_MountPoint(mountPoint, kMemFile)
    , m_ClaimsOnlyNodes(false)
{
    while (!m_MountPoint.empty() && m_MountPoint[m_MountPoint.size() - 1] == '/')
        m_MountPoint.resize(m_MountPoint.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& [path, reader] : m_ArchivesByPath)
        reader->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountPrefix)
{
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    if (reader->Open(EngineString(archivePath, kMemFile), true) != ArchiveStorageReader::kStatusOk)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(EngineString(mountPrefix != nullptr ? mountPrefix : "", kMemFile));
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_ArchivesByPath.emplace(archivePath, reader).second)
        {
            reader->ReleaseFile();
            reader->Release();
            return false;
        }
        EngineString folder(archivePath, kMemFile);
        size_t slash = folder.rfind('/');
        reader->SetArchiveFolder(slash == EngineString::npos ? EngineString(kMemFile) : folder.substr(0, slash));
        AddReaderLocked(reader);
    }
    reader->ReleaseFile();
    return true;
}

void ArchiveFileSystem::AddReaderLocked(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    for (const ArchiveNode& node : reader->GetNodes())
    {
        std::string key = std::string(reader->GetMountPrefix().c_str()) + node.path.c_str();
        m_Nodes[key] = NodeRef {reader, &node};
    }
}

bool ArchiveFileSystem::MountReader(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    AddReaderLocked(reader);
    return true;
}

bool ArchiveFileSystem::UnmountReader(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (found == m_Readers.end())
        return true;
    for (auto it = m_Nodes.begin(); it != m_Nodes.end();)
        it = it->second.reader == reader ? m_Nodes.erase(it) : std::next(it);
    m_Readers.erase(found);
    // A key the removed archive had taken over goes back to the newest other archive.
    for (ArchiveStorageReader* other : m_Readers)
        for (const ArchiveNode& node : other->GetNodes())
        {
            std::string key = std::string(other->GetMountPrefix().c_str()) + node.path.c_str();
            auto existing = m_Nodes.find(key);
            if (existing == m_Nodes.end() || std::find(m_Readers.begin(), m_Readers.end(), existing->second.reader) < std::find(m_Readers.begin(), m_Readers.end(), other))
                m_Nodes[key] = NodeRef {other, &node};
        }
    return true;
}

bool ArchiveFileSystem::HasArchives() const
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Readers.empty();
}

bool ArchiveFileSystem::StartsWithMountPoint(const char* path) const
{
    return PathBeginsWith(path, m_MountPoint);
}

std::string ArchiveFileSystem::KeyFor(const char* path) const
{
    if (StartsWithMountPoint(path))
        return std::string(PathAfterPrefix(path, m_MountPoint.c_str(), false, 1));
    for (ArchiveStorageReader* reader : m_Readers)
        if (PathBeginsWith(path, reader->GetArchiveFolder()))
            return std::string(PathAfterPrefix(path, reader->GetArchiveFolder().c_str(), false, 1));
    return std::string(PathAfterPrefix(path, "", false, 1));
}

const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path) const
{
    auto found = m_Nodes.find(KeyFor(path));
    return found != m_Nodes.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntryData& file, FilePermission permission, uint32_t)
{
    if (permission != kFileReadPermission)
        return false;
    ArchiveReadFile* open;
    {
        Mutex::AutoLock lock(m_Mutex);
        const NodeRef* found = FindNode(file.path.c_str());
        if (found == nullptr)
            return false;
        found->reader->Retain();
        open = ZIZAV_NEW(ArchiveReadFile, kMemFile)(ArchiveReadFile {found->reader, found->node->offset, found->node->size, 0});
    }
    if (!open->reader->AcquireFile())
    {
        open->reader->Release();
        ZIZAV_DELETE(open, kMemFile);
        file.errorCode = kFileSystemErrorOther;
        return false;
    }
    file.handlerData = open;
    file.handler = this;
    file.boundHandler = this;
    return true;
}

bool ArchiveFileSystem::Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    uint64_t read = 0;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (open == nullptr || position > open->size)
        return false;
    uint64_t wanted = std::min(count, open->size - position);
    bool ok = open->reader->Read(open->offset + position, wanted, buffer, &read);
    open->position = ok ? position + read : position;
    if (bytesRead != nullptr)
        *bytesRead = read;
    return ok;
}

bool ArchiveFileSystem::Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && Read(file, open->position, count, buffer, bytesRead);
}

bool ArchiveFileSystem::Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Write(FileEntryData&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Close(FileEntryData& file)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    if (open == nullptr)
        return false;
    DeleteArchiveReadFile(open);
    file.handlerData = nullptr;
    file.errorCode = kFileSystemErrorNone;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntryData& file, uint64_t offset, int origin)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    if (open == nullptr)
        return false;
    uint64_t target;
    if (!ComputeSeekTarget(open->position, open->size, offset, origin, target) || target >= open->size)
        return false;
    open->position = target;
    return true;
}

uint64_t ArchiveFileSystem::Position(const FileEntryData& file) const
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr ? open->position : 0;
}

bool ArchiveFileSystem::SetFileLength(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(const FileEntryData& file) const
{
    if (ArchiveReadFile* open = ArchiveFileOf(file))
        return open->size;
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(file.path.c_str());
    return found != nullptr ? found->node->size : 0;
}

bool ArchiveFileSystem::OwnsPath(const char* path) const
{
    if (path == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    if (m_ClaimsOnlyNodes)
        return FindNode(path) != nullptr;
    if (StartsWithMountPoint(path))
        return true;
    for (ArchiveStorageReader* reader : m_Readers)
        if (PathBeginsWith(path, reader->GetArchiveFolder()))
            return true;
    return false;
}

EngineString ArchiveFileSystem::ToLocal(const char* path) const
{
    return AppendPathName(m_MountPoint, EngineString(path));
}

bool ArchiveFileSystem::OwnsPath(const FileEntryData& file) const
{
    return OwnsPath(file.path.c_str());
}

bool ArchiveFileSystem::Bind(FileEntryData& file)
{
    file.handler = this;
    file.boundHandler = this;
    return true;
}

bool ArchiveFileSystem::Exists(const FileEntryData& file) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(file.path.c_str()) != nullptr;
}

bool ArchiveFileSystem::CreateAsDir(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::Delete(FileEntryData&, bool)
{
    return false;
}

bool ArchiveFileSystem::Enumerate(const FileEntryData& file, bool recursive, bool (*visit)(const char* path, void* userData), void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string key = KeyFor(file.path.c_str());
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    const bool absolute = StartsWithMountPoint(file.path.c_str());
    if (m_Nodes.empty())
        return false;
    auto it = m_Nodes.begin();
    if (!key.empty())
    {
        it = m_Nodes.find(key);
        if (it == m_Nodes.end())
            return false;
        ++it;
    }
    for (; it != m_Nodes.end(); ++it)
    {
        const std::string& nodeKey = it->first;
        if (!key.empty() && (nodeKey.compare(0, key.size(), key) != 0 || nodeKey.size() <= key.size() || nodeKey[key.size()] != '/'))
        {
            if (nodeKey.compare(0, key.size(), key) != 0)
                break;
            continue;
        }
        const size_t childStart = key.empty() ? 0 : key.size() + 1;
        if (!recursive && nodeKey.find('/', childStart) != std::string::npos)
            continue;
        std::string recordPath = absolute ? std::string(m_MountPoint.c_str()) + "/" + nodeKey : nodeKey;
        if (recordPath.size() > kMaxEntryPathLength)
            recordPath.resize(kMaxEntryPathLength);
        if (!visit(recordPath.c_str(), userData))
            break;
    }
    return true;
}

bool ArchiveFileSystem::Unlock(FileEntryData&)
{
    return false;
}

bool ArchiveFileSystem::IsAccessible(const FileEntryData& file) const
{
    return Exists(file);
}

bool ArchiveFileSystem::GetParent(const char* path, EngineString& parent) const
{
    EngineString text(path);
    size_t slash = text.rfind('/');
    parent = slash == EngineString::npos ? EngineString() : text.substr(0, slash);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileEntryData& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(file.path.c_str());
    return found != nullptr && (found->node->flags & kArchiveNodeDirectory) != 0;
}

int64_t ArchiveFileSystem::GetLastModified(FileEntryData&)
{
    return 0;
}

namespace
{
ArchiveFileSystem*& DataArchiveHandler()
{
    static ArchiveFileSystem* s_Handler = nullptr;
    return s_Handler;
}
}

bool InstallPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    FileEntryData entry;
    GetFileSystem().MakeEntry(entry, archivePath);
    if (entry.handler == nullptr || !entry.handler->Exists(entry))
        return false;
    ConsolePrintf("Loading player data from %s\n", archivePath);
    ArchiveFileSystem*& handler = DataArchiveHandler();
    if (handler == nullptr)
    {
        handler = ZIZAV_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
        handler->SetClaimsOnlyNodes(true);
        GetFileSystem().MountHandler(handler);
    }
    if (!handler->MountArchive(archivePath, nullptr))
    {
        ConsolePrintf("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}

void RemovePlayerDataArchive()
{
    ArchiveFileSystem*& handler = DataArchiveHandler();
    if (handler == nullptr)
        return;
    GetFileSystem().UnmountHandler(handler);
    ZIZAV_DELETE(handler, kMemFile);
    handler = nullptr;
}
