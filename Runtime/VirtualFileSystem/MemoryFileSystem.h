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

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& file) override;
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    bool SetFileLength(FileSystemEntry& file, uint64_t length) override;
    uint64_t Size(const FileSystemEntry& file) const override;
    // The prefix anywhere in the path.
    bool IsHandled(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override;
    const char* GetName() const override { return "Memory"; }
    bool Exists(const FileSystemEntry& file) const override;
    bool CreateAsDir(FileSystemEntry& file) override;
    bool Delete(FileSystemEntry& file, bool recursive) override;
    bool Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags) override;
    bool ExistsUnlessFlagged(FileSystemEntry& file, int flag) override;
    bool DeleteAll(FileSystemEntry&) override { return false; }
    bool ResolveLink(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool GetParent(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override;
    bool IsDirectory(FileSystemEntry& file) override;
    // A node with attribute bit 2 (value 4).
    bool HasAttributeBit2(FileSystemEntry& file) override;
    bool IsSymLink(FileSystemEntry& file) override;
    int64_t GetLastModified(FileSystemEntry& file) override;
    bool IsLocked(FileSystemEntry& file) override;
    bool SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileSystemEntry& file) override;
    bool Lock(FileSystemEntry& file, int operation) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Touch(FileSystemEntry& file) override;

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
