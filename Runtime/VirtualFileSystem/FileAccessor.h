#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class IFile;

// An open-file handle: an entry and whether it is open. Destroying an open accessor closes it.
class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // The accessor is marked open also when the open fails.
    bool Open(const char* path, FilePermission mode, uint32_t options = 0);
    bool OpenEntry(const FileSystemEntry& entry, FilePermission mode, uint32_t options = 0);
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool Seek(uint64_t offset, int origin);
    uint64_t Position() const;
    bool SetFileLength(uint64_t length);
    uint64_t Size() const;
    // True when not open. Closing keeps the open mark, so a second close asks the accessor
    // handler again, which answers it harmlessly.
    bool Close();

    bool IsMarkedOpen() const { return m_Open; }
    FileSystemEntry& GetEntry() { return m_Entry; }
    const FileSystemEntry& GetEntry() const { return m_Entry; }

    // After a successful lock: this accessor's entry becomes a copy of the locked one and takes
    // over its open-file data, so the locked descriptor is read, written, unlocked and closed
    // through the accessor, and released once.
    void TakeLockedEntry(FileSystemEntry& locked);

private:
    FileSystemEntry m_Entry;
    bool m_Open = false;
};

// Lets an open `IFile` be used through an accessor, for one open-close cycle: closing closes
// and deletes the file when the adapter owns it, then deletes the adapter.
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemLabelId label, bool owns);
    ~IFileAdapter() override;

    // Stores the file as the entry's data, whatever the mode.
    bool Open(FileSystemEntry& entry, FilePermission permission, uint32_t options) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& entry) const override;
    bool SetFileLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(const FileSystemEntry& entry) const override;

    IFile* GetFile() const { return m_File; }
    MemLabelId GetLabel() const { return m_Label; }
    bool OwnsFile() const { return m_Owns; }

private:
    IFile* m_File;
    MemLabelId m_Label;
    bool m_Owns;
};

// An entry with no file-system handler whose I/O goes to the open file through an adapter made
// with the label; it serves only for I/O through a `FileAccessor`.
void MakeEntryForFile(FileSystemEntry& entry, MemLabelId label, IFile* file, bool owns);
// The caller's buffer as a single-block memory file opened in the mode, behind an owning
// adapter; `ownsBuffer` hands the buffer to the memory file data.
void MakeMemoryEntry(FileSystemEntry& entry, MemLabelId label, FilePermission mode, void* buffer, uint64_t length, bool ownsBuffer);
