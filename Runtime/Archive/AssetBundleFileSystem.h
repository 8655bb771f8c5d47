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

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& file) override;
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    uint64_t Size(const FileSystemEntry& file) const override;
    bool IsHandled(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override { return IsHandled(path); }
    // Attaches the entry to the archive file system (the local one while there is none).
    void AttachEntry(FileSystemEntry& file) override;
    const char* GetName() const override { return "ArchiveRedirect"; }
    bool Exists(const FileSystemEntry& file) const override;
    bool IsDirectory(FileSystemEntry&) override { return false; }

private:
    void UnmountWhenIdle();

    ArchiveFileSystem* m_Archives;
};

AssetBundleFileSystem& GetArchiveRedirectFileSystem();
