#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// The local disk over POSIX calls: the handler of every path no mounted handler claims. Open
// files keep a heap cell with their descriptor in the entry (-1 when the open failed); failing
// calls leave the error code of the system error in the entry. Relative paths resolve against
// the file system's current directory, "~" against the home folder.
class LocalFileSystemPosix : public FileSystemHandler
{
public:
    LocalFileSystemPosix();

    bool Open(FileEntryData& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool Read(FileEntryData& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    // End of file and errors answer false with 0 bytes.
    bool Read(FileEntryData& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    // True for an entry that is not open, also when closed twice.
    bool Close(FileEntryData& file) override;
    bool Seek(FileEntryData& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileEntryData& file) const override;
    bool SetFileLength(FileEntryData& file, uint64_t length) override;
    uint64_t Size(const FileEntryData& file) const override;
    bool OwnsPath(const char* path) const override;
    EngineString ToLocal(const char* path) const override;
    bool OwnsPath(const FileEntryData& file) const override;
    bool Bind(FileEntryData& file) override;
    const char* Name() const override { return "Local"; }
    bool Exists(const FileEntryData& file) const override;
    bool CreateAsDir(FileEntryData& file) override;
    // A directory is emptied first when recursive (a link to one is only unlinked).
    bool Delete(FileEntryData& file, bool recursive) override;
    bool Enumerate(const FileEntryData& file, bool recursive, bool (*visit)(const char* path, void* userData), void* userData) override;
    bool Unlock(FileEntryData& file) override;
    bool IsAccessible(const FileEntryData& file) const override;

    bool IsAbsolute(const char* path) const override;
    bool ResolvesRelativePaths(const char*) const override { return true; }
    bool GetParent(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override;
    bool IsDirectory(FileEntryData& file) override;
    bool IsSymLink(FileEntryData& file) override;
    bool IsReadOnly(FileEntryData& file) override;
    int64_t GetLastModified(FileEntryData& file) override;
    // A file that cannot be opened, or that another holder locks exclusively; a directory
    // when any file below it is.
    bool IsLocked(FileEntryData& file) override;
    bool SetAttributes(FileEntryData& file, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntryData& file) override;
    // Non-blocking advisory locks; locking opens the entry for reading and writing, unlocking
    // closes it.
    bool Lock(FileEntryData& file, int operation) override;
    bool SetReadOnly(FileEntryData& file, bool readOnly) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    // A rename.
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool Touch(FileEntryData& file) override;

    // The file's bytes as they are now, mapped read-only (the caller unmaps them); null when
    // the file cannot be mapped or is empty.
    const void* MapForReading(const char* path, uint64_t* size) const;
    static void Unmap(const void* bytes, uint64_t size);

    // The volume's free bytes; false after printing why it could not be asked.
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const;

private:
    const EngineString& HomeDirectory() const;

    mutable EngineString m_HomeDirectory;
    mutable bool m_HomeDirectoryKnown;
};

// The file system's error code of a system error number.
int FileSystemErrorFromErrno(int error);
