#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// Serves the app's asset catalog read-only under a path prefix ("res:"): "res:sounds/a",
// "res:/sounds/a" and "res://sounds/a" all name the data asset "sounds/a".
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix);

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t behaviourFlags) override;
    // Reads past the end give 0 bytes and succeed; only a file that is not open fails.
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& file) override;
    // A target beyond the size fails and keeps the position; an unknown origin rewinds.
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    uint64_t Size(const FileSystemEntry& file) const override;
    bool IsHandled(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    // Its own paths are absolute, so they are never joined to the current directory.
    bool IsAbsolute(const char* path) const override { return IsHandled(path); }
    const char* GetName() const override { return "AssetCatalog"; }
    bool Exists(const FileSystemEntry& file) const override;
    // Unlocking succeeds; other lock operations are not supported.
    bool Lock(FileSystemEntry& file, int operation) override;
    bool ExistsUnlessFlagged(FileSystemEntry& file, int flag) override;

    // The asset a path names: the path after the prefix, leading slashes skipped.
    EngineString AssetName(const char* path) const;
    const EngineString& GetPrefix() const { return m_Prefix; }

private:
    EngineString m_Prefix;
};
