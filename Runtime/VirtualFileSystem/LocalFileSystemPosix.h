#pragma once

#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// The local disk over POSIX calls: the handler of every path no mounted handler claims. Open
// files keep a heap cell with their descriptor in the entry (-1 when the open failed); failing
// calls leave the error code of the system error in the entry. Relative paths resolve against
// the file system's current directory, "~" against the home folder.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();

    bool Open(FileSystemEntry& file, FilePermission permission, uint32_t behaviourFlags) override;
    bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    // End of file and errors answer false with 0 bytes.
    bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    // True for an entry that is not open, also when closed twice.
    bool Close(FileSystemEntry& file) override;
    bool Seek(FileSystemEntry& file, uint64_t offset, int origin) override;
    uint64_t Position(const FileSystemEntry& file) const override;
    bool SetFileLength(FileSystemEntry& file, uint64_t length) override;
    uint64_t Size(const FileSystemEntry& file) const override;
    bool IsHandled(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    const char* GetName() const override { return "Local"; }
    bool Exists(const FileSystemEntry& file) const override;
    bool CreateAsDir(FileSystemEntry& file) override;
    // A directory is emptied first when recursive (a link to one is only unlinked).
    bool Delete(FileSystemEntry& file, bool recursive) override;
    bool Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags) override;
    // False when the flag is set.
    bool ExistsUnlessFlagged(FileSystemEntry& file, int flag) override;
    bool HasAttributeBit2(FileSystemEntry&) override { return false; }
    // The target becomes the entry of the path with every link resolved.
    bool ResolveLink(FileSystemEntry& file, FileSystemEntry& target) override;

    bool IsAbsolute(const char* path) const override;
    bool ResolvesRelativePaths(const char*) const override { return true; }
    bool GetParent(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override;
    bool IsDirectory(FileSystemEntry& file) override;
    bool IsSymLink(FileSystemEntry& file) override;
    bool IsReadOnly(FileSystemEntry& file) override;
    int64_t GetLastModified(FileSystemEntry& file) override;
    // A file that cannot be opened, or that another holder locks exclusively; a directory
    // when any file below it is.
    bool IsLocked(FileSystemEntry& file) override;
    bool SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileSystemEntry& file) override;
    // Non-blocking advisory locks; locking opens the entry for reading and writing, unlocking
    // closes it.
    bool Lock(FileSystemEntry& file, int operation) override;
    bool SetReadOnly(FileSystemEntry& file, bool readOnly) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    // A rename.
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Touch(FileSystemEntry& file) override;

    // The file's bytes as they are now, mapped read-only (the caller unmaps them); null when
    // the file cannot be mapped or is empty.
    const void* MapForReading(const char* path, uint64_t* size) const;
    static void Unmap(const void* bytes, uint64_t size);
    // [position, position + size) of the open file, mapped private and writable from the page
    // holding position (base, length: what to unmap); its pages are filled from the file's cache
    // up front, and a write copies the page it touches for this process alone. Null when the
    // file cannot be mapped.
    uint8_t* MapPrivateRange(FileSystemEntry& file, uint64_t position, size_t size, void*& base, size_t& length) const;

    // The process-wide application path (empty until set).
    EngineString GetApplicationPath() const override;
    // The parent folder of the application path.
    EngineString GetApplicationContentsPath() const override;
    EngineString GetManagedPath() const override;
    EngineString GetDataPath() const override;
    EngineString GetApplicationPathAlias() const override;
    // The user-data folder's "Caches", made when missing; empty without a user-data folder.
    EngineString GetCachesPath() const override;
    EngineString GetUserDataPath() const override;
    // "$HOME/.config/zizav3d", made (0700) when missing; empty without "HOME".
    EngineString GetUserConfigFolder() const override;
    EngineString GetLastErrorMessage() const override { return EngineString(); }
    int QueryZero() const override { return 0; }
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const override;

    static void SetApplicationPath(const EngineString& path);

private:
    const EngineString& HomeDirectory() const;

    mutable EngineString m_HomeDirectory;
    mutable bool m_HomeDirectoryKnown;
};

// The file system's error code of a system error number.
int FileSystemErrorFromErrno(int error);
