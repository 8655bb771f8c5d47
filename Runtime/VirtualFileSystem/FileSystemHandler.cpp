/*
 * Provides the shared base of the virtual file system: path and seek helpers, enumeration records,
 * the entry and the handler defaults. An entry gets its handler from the file system, forwards its
 * operations to it and sends I/O questions to the accessor handler. Handlers override what they
 * can do, and the defaults here refuse the rest. Each entry also counts as a holder of its
 * handler, and that count decides when a handler given up by its owner is deleted.
 */
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

bool ComputeSeekTarget(uint64_t position, uint64_t size, uint64_t offset, int origin, uint64_t& target)
{
    switch (origin)
    {
    case kFileOriginBegin:
        target = offset;
        return true;
    case kFileOriginCurrent:
        target = position + offset;
        // An unsigned sum that wraps comes out below the position: position 10 with an offset of
        // 2^64 - 4 gives 6 and fails. The target is written even on failure, so use it only when
        // the result is true.
        return target >= position;
    case kFileOriginEnd:
        target = size - offset;
        // With size 100, offset 30 lands at 70; offset 130 wraps in the subtraction and is
        // rejected here.
        return offset <= size;
    default:
        return false;
    }
}

const char* PathAfterPrefix(const char* path, const char* prefix, bool anywhere, int maxSlashes)
{
    const size_t length = std::strlen(prefix);
    const char* rest = path;
    if (length > 0)
    {
        const char* found = anywhere ? std::strstr(path, prefix) : (std::strncmp(path, prefix, length) == 0 ? path : nullptr);
        if (found != nullptr)
            rest = found + length;
    }
    // Slashes are skipped even when the prefix was not found. "mem:/a/b" with prefix "mem:" and
    // one slash gives "a/b"; "/x" gives "x". The result points into the caller's path and lives
    // only as long as it does.
    for (int skipped = 0; *rest == '/' && skipped < maxSlashes; ++skipped)
        ++rest;
    return rest;
}

namespace
{
bool EndsWithNoCase(const char* name, const char* suffix)
{
    const size_t length = std::strlen(name);
    const size_t suffixLength = std::strlen(suffix);
    // The length test comes first, since a name shorter than the suffix would put the pointer
    // before its start.
    return length >= suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0;
}

bool NotSupported(FileSystemEntry& file)
{
    file.error = kFileSystemErrorNotSupported;
    return false;
}
}

const char* LastPathName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // A path ending in a slash yields an empty name.
    return slash != nullptr ? slash + 1 : path;
}

// The flags are tested independently and add up: 0x2 with 0x8 drops hidden and visible files alike
// and leaves just the directories.
bool EnumerationSkips(const char* path, bool directory, bool hidden, uint32_t filterFlags)
{
    const char* name = LastPathName(path);
    if ((filterFlags & kSkipHiddenFiles) != 0 && hidden && !directory)
        return true;
    if ((filterFlags & kSkipHiddenDirectories) != 0 && hidden && directory)
        return true;
    if ((filterFlags & kSkipVisibleFiles) != 0 && !hidden && !directory)
        return true;
    if ((filterFlags & kSkipVisibleDirectories) != 0 && !hidden && directory)
        return true;
    if ((filterFlags & kSkipVersionControlAndBackups) != 0 && (name[0] == '.' || strcasecmp(name, "cvs") == 0 || EndsWithNoCase(name, "~")))
        return true;
    return (filterFlags & kSkipTemporaryFiles) != 0 && !directory && EndsWithNoCase(name, ".tmp");
}

void EntryPath::Assign(const char* text)
{
    if (text == m_Text)
        return;
    m_Size = text != nullptr ? std::min(std::strlen(text), kMaxEntryPathLength) : 0;
    // The text may point into this same buffer, for example at the tail of the current path, so
    // the ranges can overlap and memcpy would not do.
    if (m_Size > 0)
        std::memmove(m_Text, text, m_Size);
    m_Text[m_Size] = '\0';
}

FileEntryInfo& FileEntryInfoList::Add(const char* path)
{
    // True when the pages are full, including at the start with none. Record 32 opens the second
    // page and sits at its index 0; growing the vector moves page pointers, not records.
    if (m_Count == m_Pages.size() * kPageSize)
        m_Pages.emplace_back(new FileEntryInfo[kPageSize]);
    FileEntryInfo& record = (*this)[m_Count++];
    record = FileEntryInfo();
    // The record was just zeroed and is one byte longer than the limit, so the text stays
    // terminated even when cut.
    if (path != nullptr)
        std::strncpy(record.path, path, kMaxEntryPathLength);
    return record;
}

bool FileSystemHash::IsZero() const
{
    for (uint8_t byte : bytes)
        if (byte != 0)
            return false;
    return true;
}

FileSystemEntry::FileSystemEntry(const char* path)
{
    GetFileSystem().MakeEntry(*this, path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
    : path(other.path)
    , handler(other.handler)
    , accessorHandler(other.accessorHandler)
{
    // Attaching runs after the pointers are copied because the handler may change them; the
    // default sets both to itself. The hold comes last so that it counts the handler finally
    // chosen.
    if (handler != nullptr)
        handler->AttachEntry(*this);
    HoldAttachedHandler();
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this == &other)
        return *this;
    // The old handler must see the entry with its old path and data, so this precedes the
    // assignments below. It is still held here and is let go of only by the last step.
    if (handler != nullptr)
        handler->DetachEntry(*this);
    path = other.path;
    handler = other.handler;
    accessorHandler = other.accessorHandler;
    data = nullptr;
    error = kFileSystemErrorNone;
    if (handler != nullptr)
        handler->AttachEntry(*this);
    HoldAttachedHandler();
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    // Detach first: letting go may delete the handler.
    if (handler != nullptr)
        handler->DetachEntry(*this);
    LetGoOfHandler();
}

void FileSystemEntry::HoldAttachedHandler()
{
    // The new hold first: both may be the same handler, which must not reach zero in between.
    FileSystemHandler* previous = m_Held;
    m_Held = handler;
    if (m_Held != nullptr)
        m_Held->Hold();
    if (previous != nullptr)
        previous->LetGo();
}

void FileSystemEntry::LetGoOfHandler()
{
    FileSystemHandler* previous = m_Held;
    m_Held = nullptr;
    if (previous != nullptr)
        previous->LetGo();
}

bool FileSystemEntry::Exists() const
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsDirectory()
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileSystemEntry::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

bool FileSystemEntry::CreateAsDirectory()
{
    return handler != nullptr && handler->CreateAsDir(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileSystemEntry::SetAttributes(uint32_t mask, uint32_t values)
{
    return handler != nullptr && handler->SetAttributes(*this, mask, values);
}

bool FileSystemEntry::IsLocked()
{
    return handler != nullptr && handler->IsLocked(*this);
}

// Asks the accessor handler, which may be an adapter. Zero can mean an empty file or no accessor
// handler at all.
uint64_t FileSystemEntry::Size() const
{
    return accessorHandler != nullptr ? accessorHandler->Size(*this) : 0;
}

bool FileSystemEntry::Lock(int operation, FileAccessor* accessor)
{
    if (handler == nullptr || !handler->Lock(*this, operation))
        return false;
    // Reached only once the lock is held. Without an accessor the open-file data stays in this
    // entry.
    if (accessor != nullptr)
        accessor->TakeLockedEntry(*this);
    return true;
}

bool FileAccessorHandler::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

bool FileSystemHandler::IsAbsolute(const char*) const
{
    return false;
}

void FileSystemHandler::AttachEntry(FileSystemEntry& file)
{
    file.handler = this;
    file.accessorHandler = this;
}

void FileSystemHandler::DetachEntry(FileSystemEntry&)
{
}

bool FileSystemHandler::GetParent(const char*, EngineString&) const
{
    return false;
}

const char* FileSystemHandler::GetLastPathComponent(const char*) const
{
    return nullptr;
}

bool FileSystemHandler::IsDirectory(FileSystemEntry& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::HasAttributeBit2(FileSystemEntry& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::IsSymLink(FileSystemEntry& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::IsReadOnly(FileSystemEntry& file)
{
    return NotSupported(file);
}

int64_t FileSystemHandler::GetLastModified(FileSystemEntry& file)
{
    // The stored error is what tells an unsupported request from a genuine time of 0.
    NotSupported(file);
    return 0;
}

bool FileSystemHandler::IsLocked(FileSystemEntry& file)
{
    return NotSupported(file);
}

// Like the defaults for setting attributes, creating and deleting, this fails without storing an
// error, so the entry keeps whatever code it had.
bool FileSystemHandler::TestEntry(FileSystemEntry&, int)
{
    return false;
}

bool FileSystemHandler::SetAttributes(FileSystemEntry&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::CreateAsDir(FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool FileSystemHandler::DeleteAll(FileSystemEntry& file)
{
    // Calls the handler's own override and drops its result; call Delete directly when the outcome
    // matters.
    Delete(file, true);
    return true;
}

bool FileSystemHandler::ResolveLink(FileSystemEntry& file, FileSystemEntry&)
{
    return NotSupported(file);
}

bool FileSystemHandler::Lock(FileSystemEntry& file, int)
{
    return NotSupported(file);
}

bool FileSystemHandler::SetReadOnly(FileSystemEntry& file, bool)
{
    return NotSupported(file);
}

bool FileSystemHandler::Copy(FileSystemEntry& from, FileSystemEntry&)
{
    return NotSupported(from);
}

// The error goes into the source entry, where MoveWithBackup looks for it: a handler without a
// rename thus gets the copy-and-delete fallback.
bool FileSystemHandler::Move(FileSystemEntry& from, FileSystemEntry&)
{
    return NotSupported(from);
}

FileSystemHash FileSystemHandler::GetHash(FileSystemEntry&)
{
    return FileSystemHash();
}

bool FileSystemHandler::ExistsUnlessFlagged(FileSystemEntry& file, int)
{
    return NotSupported(file);
}

bool FileSystemHandler::Enumerate(const FileSystemEntry&, FileEntryInfoList&, bool, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::Touch(FileSystemEntry& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::UnsupportedOperation(FileSystemEntry& file)
{
    return NotSupported(file);
}

bool FileSystemHandler::ResolvesRelativePaths(const char*) const
{
    return false;
}

void FileSystemHandler::Hold()
{
    m_Holders.fetch_add(1);
}

void FileSystemHandler::LetGo()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last holder.
    // An unmarked handler survives at zero and can be held again. The object may be gone after
    // this call, so the caller must not touch it through this hold.
    if (m_Holders.fetch_sub(1) != 1 || !m_DeleteWhenUnheld.load())
        return;
    ZIZAV_DELETE(this, m_Label);
}

void FileSystemHandler::DeleteWhenUnheld(MemLabelId label)
{
    // The owner holds it while marking it, so only a release after the mark can reach zero.
    m_Label = label;
    Hold();
    // Set after the label, because whichever thread sees the mark may delete at once and needs the
    // label by then.
    m_DeleteWhenUnheld.store(true);
    // With no other holder the count goes 0, 1, 0 and the handler is deleted here; with two it
    // goes 2, 3, 2 and the last of them deletes it. Either way the owner must stop using its
    // pointer.
    LetGo();
}
