#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/IFile.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class ArchiveStorageReader;
struct ArchiveNode;

// One node of a mounted archive opened for reading. It holds a reference on the reader and,
// once opened, the reader's file.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, uint64_t offset, uint64_t size);
    ~ArchiveReadFile() override;

    // Acquires the reader's file; false when the archive cannot be opened.
    bool Open();
    bool IsOpen() const override { return m_Reader != nullptr; }
    // Releases the reader's file and the reference.
    bool Close() override;
    // A position beyond the node fails with 0 bytes; the position moves past what was read.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // A target at or past the node's size fails.
    bool Seek(uint64_t offset, int origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return m_Size; }

private:
    ArchiveStorageReader* m_Reader;
    uint64_t m_Offset;
    uint64_t m_Size;
    uint64_t m_Position;
    bool m_Acquired = false;
};

// Serves the nodes of the archives mounted into it as read-only files under a mount point.
// Node keys are the reader's mount prefix followed by the node path; the archive mounted last
// wins a shared key.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;

    // Opens the archive (close-when-idle) and mounts it; false when it cannot be read or the
    // path is mounted already.
    bool MountArchive(const char* archivePath, const char* mountPrefix);
    bool MountReader(ArchiveStorageReader* reader);
    bool UnmountReader(ArchiveStorageReader* reader);
    bool HasArchives() const;

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& file) override;
    // A target at or past the node's size fails.
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    bool SetFileLength(FileSystemEntry& file, uint64_t length) override;
    uint64_t Size(const FileSystemEntry& file) const override;
    bool IsHandled(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override { return IsHandled(path); }
    const char* GetName() const override { return "Archive"; }
    bool Exists(const FileSystemEntry& file) const override;
    bool CreateAsDir(FileSystemEntry& file) override;
    bool Delete(FileSystemEntry& file, bool recursive) override;
    bool Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags) override;
    // A read-only store: these answer false without an error.
    bool ExistsUnlessFlagged(FileSystemEntry& file, int flag) override;
    bool HasAttributeBit2(FileSystemEntry&) override { return false; }
    bool IsSymLink(FileSystemEntry&) override { return false; }
    bool IsLocked(FileSystemEntry&) override { return false; }
    bool DeleteAll(FileSystemEntry&) override { return false; }
    bool ResolveLink(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Lock(FileSystemEntry&, int) override { return false; }
    bool Copy(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Touch(FileSystemEntry&) override { return false; }
    // The path as it is.
    const char* GetLastPathComponent(const char* path) const override;
    bool GetParent(const char* path, EngineString& parent) const override;
    bool IsDirectory(FileSystemEntry& file) override;
    int64_t GetLastModified(FileSystemEntry& file) override;

    const EngineString& GetMountPoint() const { return m_MountPoint; }

private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };

    bool StartsWithMountPoint(const char* path) const;
    // Under the mutex.
    std::string KeyFor(const char* path) const;
    const NodeRef* FindNode(const char* path) const;
    void AddReaderLocked(ArchiveStorageReader* reader);

    EngineString m_MountPoint;
    mutable Mutex m_Mutex;
    std::vector<ArchiveStorageReader*> m_Readers;
    std::unordered_map<std::string, ArchiveStorageReader*> m_ArchivesByPath;
    std::map<std::string, NodeRef> m_Nodes;
};
