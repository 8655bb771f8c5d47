#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class ArchiveStorageReader;
struct ArchiveNode;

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
    // Only paths that name a node belong to the file system; others stay with the handlers
    // below it (the data archive lies over the loose files of the same folder).
    void SetClaimsOnlyNodes(bool onlyNodes) { m_ClaimsOnlyNodes = onlyNodes; }

    bool Open(FileEntryData& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& file) override;
    // A target at or past the node's size fails.
    bool Seek(FileEntryData& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileEntryData& file) const override;
    bool SetFileLength(FileEntryData& file, uint64_t length) override;
    uint64_t Size(const FileEntryData& file) const override;
    bool OwnsPath(const char* path) const override;
    EngineString ToLocal(const char* path) const override;
    bool OwnsPath(const FileEntryData& file) const override;
    bool IsAbsolute(const char* path) const override { return OwnsPath(path); }
    bool Bind(FileEntryData& file) override;
    const char* Name() const override { return "Archive"; }
    bool Exists(const FileEntryData& file) const override;
    bool CreateAsDir(FileEntryData& file) override;
    bool Delete(FileEntryData& file, bool recursive) override;
    bool Enumerate(const FileEntryData& file, bool recursive, bool (*visit)(const char* path, void* userData), void* userData) override;
    bool Unlock(FileEntryData& file) override;
    bool IsAccessible(const FileEntryData& file) const override;
    bool GetParent(const char* path, EngineString& parent) const override;
    bool IsDirectory(FileEntryData& file) override;
    int64_t GetLastModified(FileEntryData& file) override;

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
    bool m_ClaimsOnlyNodes;
    mutable Mutex m_Mutex;
    std::vector<ArchiveStorageReader*> m_Readers;
    std::unordered_map<std::string, ArchiveStorageReader*> m_ArchivesByPath;
    std::map<std::string, NodeRef> m_Nodes;
};

// Installs the player data archive over the data folder's loose files: its nodes are read
// from the archive, every other path from the folder. False, silently, when the archive does
// not exist.
bool InstallPlayerDataArchive(const char* mountPoint, const char* archivePath);
// Takes the installed data archive off the handler stack (start-up tests run several players).
void RemovePlayerDataArchive();
