/*
 * Claims paths that start with "archive:/" and passes their entries on to an ArchiveFileSystem
 * that AddArchive creates on first use. Since AttachEntry binds entries to another handler, the
 * file operations here simply report failure. AddArchive and RemoveArchive also decide whether
 * this handler is mounted, and both end an idle state through UnmountWhenIdle.
 */
#include "Runtime/Archive/AssetBundleFileSystem.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include <cstring>

namespace
{
constexpr const char* kArchiveMountPoint = "archive:/";
}

AssetBundleFileSystem::AssetBundleFileSystem()
    : m_Archives(nullptr)
{
}

// Unmounts before deleting, so that no path lookup can reach the deleted archive file system
// through this handler.
AssetBundleFileSystem::~AssetBundleFileSystem()
{
    GetFileSystem().Unmount(this);
    ZIZAV_DELETE(m_Archives, kMemFile);
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (!GetFileSystem().IsMounted(this))
        GetFileSystem().Mount(this);
    // Created once and kept after the last archive is removed; the destructor deletes it.
    if (m_Archives == nullptr)
        m_Archives = ZIZAV_NEW(ArchiveFileSystem, kMemFile)(kArchiveMountPoint);
    if (m_Archives->MountReader(reader))
        return true;
    // The handler may have been mounted just above for this reader. If no other archive is open,
    // the failed call must not leave it on the stack.
    UnmountWhenIdle();
    return false;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    // The reader has to go first, because the idle check asks whether any archives remain.
    if (m_Archives != nullptr)
        m_Archives->UnmountReader(reader);
    UnmountWhenIdle();
}

void AssetBundleFileSystem::UnmountWhenIdle()
{
    if (GetFileSystem().IsMounted(this) && (m_Archives == nullptr || !m_Archives->HasArchives()))
        GetFileSystem().Unmount(this);
}

bool AssetBundleFileSystem::Open(FileSystemEntry&, FilePermission, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileSystemEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Close(FileSystemEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileSystemEntry&, uint64_t, int)
{
    return false;
}

uint64_t AssetBundleFileSystem::Position(const FileSystemEntry&) const
{
    return 0;
}

uint64_t AssetBundleFileSystem::Size(const FileSystemEntry&) const
{
    return 0;
}

// Compares the prefix case-sensitively, so "Archive:/x" is not handled, while the bare "archive:/"
// is. A null path is refused.
bool AssetBundleFileSystem::IsHandled(const char* path) const
{
    return path != nullptr && std::strncmp(path, kArchiveMountPoint, std::strlen(kArchiveMountPoint)) == 0;
}

// A path that already has the prefix comes back unchanged instead of receiving a second one.
EngineString AssetBundleFileSystem::ToAbsolute(const char* path) const
{
    return IsHandled(path) ? EngineString(path) : AppendPathName(EngineString("archive:"), EngineString(path));
}

// The local handler serves only until the first AddArchive, as m_Archives is not reset afterwards.
void AssetBundleFileSystem::AttachEntry(FileSystemEntry& file)
{
    if (m_Archives != nullptr)
        m_Archives->AttachEntry(file);
    else
        GetFileSystem().GetLocalHandler().AttachEntry(file);
}

bool AssetBundleFileSystem::Exists(const FileSystemEntry&) const
{
    return false;
}

AssetBundleFileSystem& GetArchiveRedirectFileSystem()
{
    // Never destroyed: bundles may be unloaded from static clean-up.
    static AssetBundleFileSystem* s_Instance = new AssetBundleFileSystem();
    return *s_Instance;
}
