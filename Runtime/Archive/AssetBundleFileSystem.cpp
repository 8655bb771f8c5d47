#include "Runtime/Archive/AssetBundleFileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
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

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    GetFileSystem().UnmountHandler(this);
    ZIZAV_DELETE(m_Archives, kMemFile);
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (!GetFileSystem().IsMounted(this))
        GetFileSystem().MountHandler(this);
    if (m_Archives == nullptr)
        m_Archives = ZIZAV_NEW(ArchiveFileSystem, kMemFile)(kArchiveMountPoint);
    if (m_Archives->MountReader(reader))
        return true;
    UnmountWhenIdle();
    return false;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (m_Archives != nullptr)
        m_Archives->UnmountReader(reader);
    UnmountWhenIdle();
}

void AssetBundleFileSystem::UnmountWhenIdle()
{
    if (GetFileSystem().IsMounted(this) && (m_Archives == nullptr || !m_Archives->HasArchives()))
        GetFileSystem().UnmountHandler(this);
}

bool AssetBundleFileSystem::Open(FileEntryData&, FilePermission, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileEntryData&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileEntryData&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Close(FileEntryData&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileEntryData&, uint64_t, int)
{
    return false;
}

uint64_t AssetBundleFileSystem::Position(const FileEntryData&) const
{
    return 0;
}

uint64_t AssetBundleFileSystem::Size(const FileEntryData&) const
{
    return 0;
}

bool AssetBundleFileSystem::OwnsPath(const char* path) const
{
    return path != nullptr && std::strncmp(path, kArchiveMountPoint, std::strlen(kArchiveMountPoint)) == 0;
}

EngineString AssetBundleFileSystem::ToLocal(const char* path) const
{
    return OwnsPath(path) ? EngineString(path) : AppendPathName(EngineString("archive:"), EngineString(path));
}

bool AssetBundleFileSystem::OwnsPath(const FileEntryData& file) const
{
    return OwnsPath(file.path.c_str());
}

bool AssetBundleFileSystem::Bind(FileEntryData& file)
{
    if (m_Archives != nullptr)
        return m_Archives->Bind(file);
    return GetFileSystem().GetLocalHandler().Bind(file);
}

bool AssetBundleFileSystem::Exists(const FileEntryData&) const
{
    return false;
}

bool AssetBundleFileSystem::Unlock(FileEntryData&)
{
    return false;
}

AssetBundleFileSystem& GetArchiveRedirectFileSystem()
{
    // Never destroyed: bundles may be unloaded from static clean-up.
    static AssetBundleFileSystem* s_Instance = new AssetBundleFileSystem();
    return *s_Instance;
}
