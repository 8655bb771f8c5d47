#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <map>
#include <string>

class MemoryFileData;

// Files and folders that exist only in memory, under a prefix ("mem:"). Paths are matched
// without regard to letter case; listings show them as written when they were made. A copied
// node shares its data until either side is opened for writing.
class MemoryFileSystem : public FileSystemHandler
{
public:
    // The prefix is kept without a trailing '/'.
    MemoryFileSystem(const char* prefix, MemLabelId label);
    ~MemoryFileSystem() override;

    bool Open(FileEntryData& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& file) override;
    bool Seek(FileEntryData& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileEntryData& file) const override;
    bool SetFileLength(FileEntryData& file, uint64_t length) override;
    uint64_t Size(const FileEntryData& file) const override;
    // The prefix anywhere in the path.
    bool OwnsPath(const char* path) const override;
    EngineString ToLocal(const char* path) const override;
    bool OwnsPath(const FileEntryData& file) const override;
    bool IsAbsolute(const char* path) const override;
    bool Bind(FileEntryData& file) override;
    const char* Name() const override { return "Memory"; }
    bool Exists(const FileEntryData& file) const override;
    bool CreateAsDir(FileEntryData& file) override;
    bool Delete(FileEntryData& file, bool recursive) override;
    bool Enumerate(const FileEntryData& file, bool recursive, bool (*visit)(const char* path, void* userData), void* userData) override;
    bool Unlock(FileEntryData& file) override;
    bool IsAccessible(const FileEntryData& file) const override;
    bool GetParent(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override;
    bool IsDirectory(FileEntryData& file) override;
    bool IsSymLink(FileEntryData& file) override;
    bool IsReadOnly(FileEntryData& file) override;
    int64_t GetLastModified(FileEntryData& file) override;
    bool IsLocked(FileEntryData& file) override;
    bool SetAttributes(FileEntryData& file, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntryData& file) override;
    bool Lock(FileEntryData& file, int operation) override;
    bool SetReadOnly(FileEntryData& file, bool readOnly) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool Touch(FileEntryData& file) override;

    // A node with attribute bit 2 (value 4).
    bool HasAttributeBit2(const FileEntryData& file) const;
    const EngineString& GetPrefix() const { return m_Prefix; }

    // The node key of a path: after the prefix, without leading and trailing '/', lower case.
    std::string KeyFor(const char* path) const;

private:
    enum NodeState
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeClosed = 8,
    };
    struct Node
    {
        MemoryFileData* data = nullptr;
        int64_t lastModified = 0;
        int state = kNodeClosed;
        uint32_t attributes = 0;
        bool shared = false;
        int openFiles = 0;
        std::string creationPath;
    };
    using NodeMap = std::map<std::string, Node>;

    // Under the mutex.
    Node* CreateNode(const char* path, bool directory);
    Node* FindNode(const std::string& key);
    const Node* FindNode(const std::string& key) const;
    void DropData(Node& node);
    const std::string& RecordPath(const std::string& key, const Node& node) const;

    EngineString m_Prefix;
    MemLabelId m_Label;
    mutable Mutex m_Mutex;
    NodeMap m_Nodes;
};
