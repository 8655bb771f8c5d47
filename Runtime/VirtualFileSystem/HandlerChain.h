#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <vector>

// Several handlers answering as one, the newest (last added) asked first. The chain owns none
// of them and performs no I/O itself: its `Open` hands the entry to the first member that opens
// it, so later I/O bypasses the chain. It holds its members, so an entry that holds the chain
// can still reach the member it was handed to.
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain() = default;
    explicit HandlerChain(std::vector<FileSystemHandler*> handlers);
    ~HandlerChain() override;

    void Add(FileSystemHandler* handler);
    const std::vector<FileSystemHandler*>& GetHandlers() const { return m_Handlers; }

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t options) override;
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& file) override;
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    bool SetFileLength(FileSystemEntry& file, uint64_t length) override;
    // The size the first member that has the entry reports.
    uint64_t Size(const FileSystemEntry& file) const override;

    bool IsHandled(const char* path) const override;
    // The first member answer that differs from the path, else the path.
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override;
    const char* GetName() const override { return "Chain"; }
    bool GetParent(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override;
    // The queries of an existing entry go to the first member that has it.
    bool IsDirectory(FileSystemEntry& file) override;
    bool HasAttributeBit2(FileSystemEntry& file) override;
    bool IsSymLink(FileSystemEntry& file) override;
    int64_t GetLastModified(FileSystemEntry& file) override;
    bool IsLocked(FileSystemEntry& file) override;
    bool TestEntry(FileSystemEntry& file, int value) override;
    bool SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileSystemEntry& file) override;
    bool CreateAsDir(FileSystemEntry& file) override;
    bool Delete(FileSystemEntry& file, bool recursive) override;
    bool DeleteAll(FileSystemEntry& file) override;
    bool ResolveLink(FileSystemEntry& file, FileSystemEntry& target) override;
    bool Lock(FileSystemEntry& file, int operation) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    FileSystemHash GetHash(FileSystemEntry& file) override;
    bool ExistsUnlessFlagged(FileSystemEntry& file, int flag) override;
    // Every member lists; true when any could.
    bool Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags) override;
    bool Touch(FileSystemEntry& file) override;
    bool Exists(const FileSystemEntry& file) const override;

private:
    // The first member, newest first, whose `Exists` answers true, or null.
    FileSystemHandler* Holder(const FileSystemEntry& file) const;
    // Asks the members newest first; true at the first that answers true.
    template<class Ask>
    bool Any(Ask ask) const;

    std::vector<FileSystemHandler*> m_Handlers;
};
