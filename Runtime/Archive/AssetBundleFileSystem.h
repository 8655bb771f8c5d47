#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

// The handler of "archive:/" paths: it hands every entry on to its own archive file system,
// into which the bundle loader mounts each open bundle, and stays on the handler stack only
// while a bundle is mounted.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;

    bool AddArchive(ArchiveStorageReader* reader);
    void RemoveArchive(ArchiveStorageReader* reader);
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_Archives; }

    bool Open(FileEntryData& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& file) override;
    bool Seek(FileEntryData& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileEntryData& file) const override;
    uint64_t Size(const FileEntryData& file) const override;
    bool OwnsPath(const char* path) const override;
    EngineString ToLocal(const char* path) const override;
    bool OwnsPath(const FileEntryData& file) const override;
    bool IsAbsolute(const char* path) const override { return OwnsPath(path); }
    // Attaches the entry to the archive file system (the local one while there is none).
    bool Bind(FileEntryData& file) override;
    const char* Name() const override { return "ArchiveRedirect"; }
    bool Exists(const FileEntryData& file) const override;
    bool Unlock(FileEntryData& file) override;

private:
    void UnmountWhenIdle();

    ArchiveFileSystem* m_Archives;
};

AssetBundleFileSystem& GetArchiveRedirectFileSystem();
