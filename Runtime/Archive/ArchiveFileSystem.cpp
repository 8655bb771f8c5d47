/*
 * Serves the nodes of mounted archives through the virtual file system. Mounting copies each
 * reader's node paths into one sorted map; a request turns its path into a key of that map and
 * finds the reader and node behind it. Open wraps the node in an ArchiveReadFile stored in the
 * entry's data, and later reads and seeks go to that object without the mutex. The mutex guards
 * the reader list and the maps, while an open file keeps its reader alive by a reference of its
 * own. The last function puts such a file system in place for the player's data archive.
 */
#include "Runtime/Archive/ArchiveFileSystem.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cstring>

// The reader must not be null, as it is retained at once. Offset and size mark the node's range
// within the archive's data, and positions count from the node's start.
ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, uint64_t offset, uint64_t size)
    : m_Reader(reader)
    , m_Offset(offset)
    , m_Size(size)
    , m_Position(0)
{
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

// Remembers whether the reader's file was acquired, so that Close gives back only what was taken.
bool ArchiveReadFile::Open()
{
    m_Acquired = m_Reader != nullptr && m_Reader->AcquireFile();
    return m_Acquired;
}

bool ArchiveReadFile::Close()
{
    if (m_Reader == nullptr)
        return true;
    // The file goes back before the reference, because Release may destroy the reader. Clearing
    // the pointer afterwards makes a second Close, such as the destructor's, do nothing.
    if (m_Acquired)
        m_Reader->ReleaseFile();
    m_Reader->Release();
    m_Reader = nullptr;
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    uint64_t read = 0;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    // A position equal to the size passes this check and asks for 0 bytes; only one beyond it
    // fails. The check also keeps the subtraction below from wrapping.
    if (m_Reader == nullptr || position > m_Size)
        return false;
    // The request is cut at the node's end so it cannot run into the next node's data: 4 bytes at
    // position 8 of a 10-byte node become 2.
    const bool ok = m_Reader->Read(m_Offset + position, std::min(size, m_Size - position), buffer, &read);
    m_Position = ok ? position + read : position;
    if (bytesRead != nullptr)
        *bytesRead = read;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(uint64_t offset, int origin)
{
    uint64_t target;
    // Position 10 of a 10-byte node is refused, though reading the last byte does leave the
    // position there. An empty node has no valid target, not even 0. On failure the position stays
    // as it was.
    if (!ComputeSeekTarget(m_Position, m_Size, offset, origin, target) || target >= m_Size)
        return false;
    m_Position = target;
    return true;
}

namespace
{
ArchiveReadFile* ArchiveFileOf(const FileSystemEntry& file)
{
    return static_cast<ArchiveReadFile*>(file.data);
}

// An empty prefix matches nothing. Without that test, an archive with no folder would claim every
// path.
bool PathBeginsWith(const char* path, const EngineString& prefix)
{
    return !prefix.empty() && std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint)
    : m_MountPoint(mountPoint, kMemFile)
{
    // Trailing slashes are dropped so that the separator can be added in one place: "archive:/" is
    // stored as "archive:".
    while (!m_MountPoint.empty() && m_MountPoint[m_MountPoint.size() - 1] == '/')
        m_MountPoint.resize(m_MountPoint.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Only readers opened by MountArchive are released here. Those passed to MountReader remain
    // the caller's to release.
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
    // The prefix has to be set before AddReaderLocked, which builds the keys from it.
    reader->SetMountPrefix(EngineString(mountPrefix != nullptr ? mountPrefix : "", kMemFile));
    {
        Mutex::AutoLock lock(m_Mutex);
        // The map refuses a path that is already mounted. The new reader is then dropped, and the
        // earlier mount stays as it is.
        if (!m_ArchivesByPath.emplace(archivePath, reader).second)
        {
            reader->ReleaseFile();
            reader->Release();
            return false;
        }
        EngineString folder(archivePath, kMemFile);
        // The folder lets files be found by the archive's own location: for "/data/one" it is
        // "/data", so "/data/CAB-a" leads to the node CAB-a.
        size_t slash = folder.rfind('/');
        reader->SetArchiveFolder(slash == EngineString::npos ? EngineString(kMemFile) : folder.substr(0, slash));
        AddReaderLocked(reader);
    }
    // Open leaves the reader's file held. It is given back once the nodes are listed, and each
    // ArchiveReadFile acquires it again when needed.
    reader->ReleaseFile();
    return true;
}

void ArchiveFileSystem::AddReaderLocked(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    for (const ArchiveNode& node : reader->GetNodes())
    {
        std::string key = std::string(reader->GetMountPrefix().c_str()) + node.path.c_str();
        // Plain assignment lets the later archive replace an earlier one's key. The map keeps a
        // pointer to the reader's node, so the reader's node list must not change while it is
        // mounted.
        m_Nodes[key] = NodeRef {reader, &node};
    }
}

// Takes no reference: the caller must keep the reader alive until UnmountReader has removed it.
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
    // Unmounting a reader that is not mounted counts as success.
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
            // A later position in m_Readers means a newer mount. With readers A, B, C sharing a
            // key, removing C erases it, A then fills it, and B takes it over from A.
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

// Tries the mount point first, then the archive folders in mount order, and otherwise treats the
// path as a key. The matching folder decides only what is cut off; the node found may belong to
// another archive.
std::string ArchiveFileSystem::KeyFor(const char* path) const
{
    if (StartsWithMountPoint(path))
        return std::string(PathAfterPrefix(path, m_MountPoint.c_str(), false, 1));
    for (ArchiveStorageReader* reader : m_Readers)
        if (PathBeginsWith(path, reader->GetArchiveFolder()))
            return std::string(PathAfterPrefix(path, reader->GetArchiveFolder().c_str(), false, 1));
    return std::string(PathAfterPrefix(path, "", false, 1));
}

// The result points into m_Nodes, so it may be used only while the caller still holds the mutex.
const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path) const
{
    auto found = m_Nodes.find(KeyFor(path));
    return found != m_Nodes.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileSystemEntry& file, FilePermission permission, uint32_t)
{
    if (permission != kFileReadPermission)
        return false;
    ArchiveReadFile* open;
    {
        Mutex::AutoLock lock(m_Mutex);
        const NodeRef* found = FindNode(file.path.c_str());
        if (found == nullptr)
            return false;
        // Created under the lock, so the file has its reference on the reader before another
        // thread can unmount it. Acquiring the archive's file happens after the lock is released.
        open = ZIZAV_NEW(ArchiveReadFile, kMemFile)(found->reader, found->node->offset, found->node->size);
    }
    if (!open->Open())
    {
        ZIZAV_DELETE(open, kMemFile);
        file.error = kFileSystemErrorOther;
        return false;
    }
    AttachEntry(file);
    file.data = open;
    return true;
}

bool ArchiveFileSystem::ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && open->ReadAt(position, count, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && open->Read(count, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && open->WriteAt(position, count, buffer, bytesWritten);
}

bool ArchiveFileSystem::Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && open->Write(count, buffer, bytesWritten);
}

bool ArchiveFileSystem::Close(FileSystemEntry& file)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    if (open == nullptr)
        return false;
    // The destructor closes the file and releases the reader. Clearing the data makes a second
    // Close answer false.
    ZIZAV_DELETE(open, kMemFile);
    file.data = nullptr;
    file.error = kFileSystemErrorNone;
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& file, uint64_t offset, int origin)
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr && open->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(const FileSystemEntry& file) const
{
    ArchiveReadFile* open = ArchiveFileOf(file);
    return open != nullptr ? open->Position() : 0;
}

bool ArchiveFileSystem::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(const FileSystemEntry& file) const
{
    // An open file answers from its own copy of the size, without lock or lookup. Otherwise a
    // missing node gives 0, just like an empty one.
    if (ArchiveReadFile* open = ArchiveFileOf(file))
        return open->Size();
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(file.path.c_str());
    return found != nullptr ? found->node->size : 0;
}

// Tests only where the path lies, not whether a node exists there.
bool ArchiveFileSystem::IsHandled(const char* path) const
{
    if (path == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    if (StartsWithMountPoint(path))
        return true;
    for (ArchiveStorageReader* reader : m_Readers)
        if (PathBeginsWith(path, reader->GetArchiveFolder()))
            return true;
    return false;
}

EngineString ArchiveFileSystem::ToAbsolute(const char* path) const
{
    return AppendPathName(m_MountPoint, EngineString(path));
}

bool ArchiveFileSystem::Exists(const FileSystemEntry& file) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(file.path.c_str()) != nullptr;
}

bool ArchiveFileSystem::CreateAsDir(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool ArchiveFileSystem::Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t, uint32_t filterFlags)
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
        // A folder can be listed only if it is a node itself. In the sorted map its children come
        // after it, so the walk starts right behind it.
        it = m_Nodes.find(key);
        if (it == m_Nodes.end())
            return false;
        ++it;
    }
    for (; it != m_Nodes.end(); ++it)
    {
        const std::string& nodeKey = it->first;
        // Keys that share the prefix without being children are passed over: "dir-x" sorts between
        // "dir" and "dir/b". The first key without the prefix ends the walk.
        if (!key.empty() && (nodeKey.compare(0, key.size(), key) != 0 || nodeKey.size() <= key.size() || nodeKey[key.size()] != '/'))
        {
            if (nodeKey.compare(0, key.size(), key) != 0)
                break;
            continue;
        }
        const size_t childStart = key.empty() ? 0 : key.size() + 1;
        // A slash after the child's start means a deeper level. For "dir" the children start at 4,
        // so "dir/b" is listed and "dir/sub/c" is not.
        if (!recursive && nodeKey.find('/', childStart) != std::string::npos)
            continue;
        const std::string recordPath = absolute ? std::string(m_MountPoint.c_str()) + "/" + nodeKey : nodeKey;
        const bool directory = (it->second.node->flags & kArchiveNodeDirectory) != 0;
        if (!EnumerationSkips(recordPath.c_str(), directory, false, filterFlags))
            list.Add(recordPath.c_str()).isDirectory = directory;
    }
    return true;
}

bool ArchiveFileSystem::ExistsUnlessFlagged(FileSystemEntry&, int)
{
    return false;
}

const char* ArchiveFileSystem::GetLastPathComponent(const char* path) const
{
    return path;
}

// The parent text is written even when the answer is false; the answer tells whether that parent
// is a node.
bool ArchiveFileSystem::GetParent(const char* path, EngineString& parent) const
{
    EngineString text(path);
    size_t slash = text.rfind('/');
    parent = slash == EngineString::npos ? EngineString() : text.substr(0, slash);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(file.path.c_str());
    return found != nullptr && (found->node->flags & kArchiveNodeDirectory) != 0;
}

int64_t ArchiveFileSystem::GetLastModified(FileSystemEntry&)
{
    return 0;
}

namespace
{
// Passed as a function pointer to InstallDataArchiveHandler. The cast in InstallPlayerDataArchive
// relies on the handler having been made here.
FileSystemHandler* MakeDataArchiveHandler(const char* mountPoint)
{
    return ZIZAV_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
}
}

bool FileSystem::InstallPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    FileSystemEntry entry;
    MakeEntry(entry, archivePath);
    // Checked before anything is installed, so a missing archive leaves the handlers untouched.
    if (entry.handler == nullptr || !entry.handler->Exists(entry))
        return false;
    ConsolePrintf("Loading player data from %s\n", archivePath);
    auto* handler = static_cast<ArchiveFileSystem*>(InstallDataArchiveHandler(&MakeDataArchiveHandler, mountPoint));
    if (!handler->MountArchive(archivePath, nullptr))
    {
        ConsolePrintf("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}
