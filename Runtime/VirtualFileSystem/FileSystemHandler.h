#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FileSystemHandler;

// Error codes kept in an entry.
constexpr int kFileSystemErrorNone = 0;
constexpr int kFileSystemErrorNotFound = 1;
constexpr int kFileSystemErrorAccessDenied = 9;
// Cross-device, or a move between two handlers.
constexpr int kFileSystemErrorCrossDevice = 10;
constexpr int kFileSystemErrorOther = 14;
// A request the handler does not support.
constexpr int kFileSystemErrorNotSupported = 15;

// The longest path an entry keeps; longer ones are cut.
constexpr size_t kMaxEntryPathLength = 1039;

enum FilePermission
{
    kFileReadPermission = 0,
    // Creates or truncates.
    kFileWritePermission = 1,
    // Creates a missing file.
    kFileReadWritePermission = 2,
    // Creates a missing file; writes go to the end.
    kFileAppendPermission = 3,
};

// Advisory lock operations.
enum FileLockOperation
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// Where a seek of an open file of `size` bytes at `position` lands: the offset from the start,
// from the position, or back from the end. False for an unknown origin and for a target that
// wraps or lies before the start; the caller checks the target against the size.
bool ComputeSeekTarget(uint64_t position, uint64_t size, uint64_t offset, int origin, uint64_t& target);

// The part of a path after `prefix` (matched over its length, or anywhere in the path when
// `anywhere`), with leading slashes skipped (at most `maxSlashes`); the whole path when the
// prefix is not found.
const char* PathAfterPrefix(const char* path, const char* prefix, bool anywhere, int maxSlashes);

// Which records an enumeration skips (0 keeps everything).
enum FileEntryFilter
{
    kSkipHiddenFiles = 0x2,
    kSkipHiddenDirectories = 0x4,
    kSkipVisibleFiles = 0x8,
    kSkipVisibleDirectories = 0x10,
    // Names starting with ".", named "cvs" in any case, or ending with "~".
    kSkipVersionControlAndBackups = 0x20,
    // Files whose names end with ".tmp" in any case.
    kSkipTemporaryFiles = 0x40,
};

// The name of a path: what follows its last '/'.
const char* LastPathName(const char* path);
// Whether the filter flags skip the entry of the path. A handler without hidden entries passes
// false for `hidden`; the name rules still look at the name.
bool EnumerationSkips(const char* path, bool directory, bool hidden, uint32_t filterFlags);

// One record of an enumeration.
struct FileEntryInfo
{
    char path[kMaxEntryPathLength + 1] = {};
    // Seconds since 1970; 0 when unknown.
    int64_t lastModified = 0;
    bool isDirectory = false;
    bool isSymLink = false;
    bool isHidden = false;
};

// Enumeration records, allocated in pages of 32 so that a record never moves once added.
class FileEntryInfoList
{
public:
    static constexpr size_t kPageSize = 32;

    explicit FileEntryInfoList(MemLabelId label = kMemFile)
        : m_Label(label) {}

    // A cleared record at the end; the path is cut to 1,039 characters.
    FileEntryInfo& Add(const char* path);
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    FileEntryInfo& operator[](size_t index) { return m_Pages[index / kPageSize][index % kPageSize]; }
    const FileEntryInfo& operator[](size_t index) const { return m_Pages[index / kPageSize][index % kPageSize]; }
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
    std::vector<std::unique_ptr<FileEntryInfo[]>> m_Pages;
    size_t m_Count = 0;
};

class FileAccessorHandler;

// A path kept inside an entry, so that entries need no allocation: at most 1,039 characters,
// longer text is cut.
class EntryPath
{
public:
    EntryPath() = default;
    EntryPath(const char* text) { Assign(text); }
    EntryPath(const EngineString& text) { Assign(text.c_str()); }
    EntryPath& operator=(const char* text)
    {
        Assign(text);
        return *this;
    }
    EntryPath& operator=(const EngineString& text)
    {
        Assign(text.c_str());
        return *this;
    }
    operator EngineString() const { return EngineString(m_Text); }

    const char* c_str() const { return m_Text; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    char& operator[](size_t index) { return m_Text[index]; }
    char operator[](size_t index) const { return m_Text[index]; }

private:
    void Assign(const char* text);

    char m_Text[kMaxEntryPathLength + 1] = {};
    size_t m_Size = 0;
};

inline EngineString operator+(const EntryPath& path, const char* text)
{
    return EngineString(path.c_str()) + EngineString(text);
}

// The virtual file system's record of one path or open file. Copying takes the path and both
// handlers and clears the open-file data and the error; the copy is attached to the handler
// as an entry of its own.
struct FileSystemEntry
{
    FileSystemEntry() = default;
    // Cut to 1,039 characters, backslashes turned into slashes, attached to the handler the
    // file system finds for the path.
    explicit FileSystemEntry(const char* path);
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Each forwards to the entry's handler; false or zero when it has none.
    bool Exists() const;
    bool IsDirectory();
    bool IsExistingDirectory();
    bool CreateAsDirectory();
    bool Delete(bool recursive);
    bool SetAttributes(uint32_t mask, uint32_t values);
    bool IsLocked();
    uint64_t Size() const;
    // On success the accessor's entry becomes a copy of this one and takes over its open-file
    // data (one owner, so it is released once): the locked descriptor is read, written and
    // unlocked through the accessor.
    bool Lock(int operation, class FileAccessor* accessor = nullptr);

    // Copy and move to any entry, also of another handler; options as FileSystemEntryCopyOptions.
    // A directory is copied item by item; two entries of one handler use its own copy; others are
    // streamed in chunks of 64 KiB.
    bool Copy(FileSystemEntry& to, uint32_t options);
    // A rename where the handler can; else a copy and delete. With kMoveKeepBackup alone an
    // existing target is moved aside first and put back when the move fails.
    bool MoveWithBackup(FileSystemEntry& to, uint32_t options);
    // The copy-then-delete part of a move, rolling back what it can.
    bool MoveByCopying(FileSystemEntry& to, uint32_t options);

    EntryPath path;
    FileSystemHandler* handler = nullptr;
    // Performs the I/O: normally the handler itself, an adapter for an entry made from an open
    // file.
    FileAccessorHandler* accessorHandler = nullptr;
    // The accessor handler's open-file state.
    void* data = nullptr;
    uint8_t error = 0;

private:
    friend class FileSystem;
    // Holds the handler the entry is attached to now and lets go of the one held before, so the
    // handler outlives the entry even when its owner gives it up first. An entry attached by a
    // handler directly (not through the entry's own construction, copy or assignment) holds none.
    void HoldAttachedHandler();
    void LetGoOfHandler();

    FileSystemHandler* m_Held = nullptr;
};

// The I/O half of a handler. Positions and counts are 64-bit byte counts.
class FileAccessorHandler : public NonCopyable
{
public:
    virtual ~FileAccessorHandler() = default;

    // Modes as `FilePermission`; the options pass through from the caller. On success the
    // handler keeps its data in the entry and attaches the entry to itself.
    virtual bool Open(FileSystemEntry& file, FilePermission permission, uint32_t options) = 0;
    virtual bool ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    // Releases the entry's data.
    virtual bool Close(FileSystemEntry& file) = 0;
    virtual bool Seek(FileSystemEntry& file, uint64_t offset, int origin) = 0;
    virtual uint64_t Position(const FileSystemEntry& file) const = 0;
    virtual bool SetFileLength(FileSystemEntry& file, uint64_t length);
    virtual uint64_t Size(const FileSystemEntry& file) const = 0;
};

// An MD5-sized content hash; all zero means none.
struct FileSystemHash
{
    uint8_t bytes[16] = {};
    bool IsZero() const;
};

// One handler of the virtual file system's stack: answers which paths it owns and serves them.
// The defaults answer as a handler that does not support an operation: most store error 15 in
// the entry and fail.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool IsHandled(const char* path) const = 0;
    virtual EngineString ToAbsolute(const char* path) const = 0;
    virtual bool IsAbsolute(const char* path) const;
    // Makes this handler the entry's handler and accessor handler.
    virtual void AttachEntry(FileSystemEntry& file);
    // The entry is destroyed or given another path.
    virtual void DetachEntry(FileSystemEntry& file);
    virtual const char* GetName() const = 0;
    virtual bool GetParent(const char* path, EngineString& parent) const;
    // A pointer into the path after its last separator, or null.
    virtual const char* GetLastPathComponent(const char* path) const;
    virtual bool IsDirectory(FileSystemEntry& file);
    // Attribute bit 2 (value 4).
    virtual bool HasAttributeBit2(FileSystemEntry& file);
    virtual bool IsSymLink(FileSystemEntry& file);
    virtual bool IsReadOnly(FileSystemEntry& file);
    // Seconds since 1970; 0 when unknown.
    virtual int64_t GetLastModified(FileSystemEntry& file);
    virtual bool IsLocked(FileSystemEntry& file);
    virtual bool TestEntry(FileSystemEntry& file, int value);
    virtual bool SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values);
    virtual bool CreateAsFile(FileSystemEntry& file);
    virtual bool CreateAsDir(FileSystemEntry& file);
    virtual bool Delete(FileSystemEntry& file, bool recursive);
    // `Delete` with recursive set; always true.
    virtual bool DeleteAll(FileSystemEntry& file);
    virtual bool ResolveLink(FileSystemEntry& file, FileSystemEntry& target);
    // Advisory lock operations as `FileLockOperation`.
    virtual bool Lock(FileSystemEntry& file, int operation);
    virtual bool SetReadOnly(FileSystemEntry& file, bool readOnly);
    // Both entries under this handler.
    virtual bool Copy(FileSystemEntry& from, FileSystemEntry& to);
    virtual bool Move(FileSystemEntry& from, FileSystemEntry& to);
    virtual FileSystemHash GetHash(FileSystemEntry& file);
    // The entry exists and can be served.
    virtual bool ExistsUnlessFlagged(FileSystemEntry& file, int flag);
    // Adds a record per entry below the path that the filter keeps (`FileEntryFilter`); false
    // when the handler cannot list it.
    virtual bool Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags);
    // Sets the modification time to now.
    virtual bool Touch(FileSystemEntry& file);
    virtual bool Exists(const FileSystemEntry& file) const = 0;
    virtual bool UnsupportedOperation(FileSystemEntry& file);
    // True for a handler that turns relative paths into absolute ones.
    virtual bool ResolvesRelativePaths(const char* path) const;

    // Entries attached through their construction, copy or assignment hold their handler, and a
    // chain holds its members. Holding does not own: only a handler its owner gave up with
    // `DeleteWhenUnheld` is deleted, by whoever lets go of it last.
    void Hold();
    void LetGo();
    // The owner's last word on a handler it made under `label`: deleted now when nothing holds
    // it, else when the last holder lets go.
    void DeleteWhenUnheld(MemLabelId label);

private:
    std::atomic<int32_t> m_Holders {0};
    std::atomic<bool> m_DeleteWhenUnheld {false};
    MemLabelId m_Label = kMemFile;
};
