/*
 * Carries I/O from an accessor to whatever handler its entry names, and lets an already open IFile
 * stand behind an entry. Each FileAccessor call goes to the entry's accessor handler and gives
 * false or 0 when there is none. IFileAdapter is such a handler for one IFile, and MakeMemoryEntry
 * stacks a buffer, a memory file and an adapter into one entry. The adapter deletes itself in
 * Close, so it must be closed exactly once.
 */
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

FileAccessor::~FileAccessor()
{
    // The mark is never cleared, so this closes again even after an explicit Close; handlers must
    // accept an entry whose data is already gone.
    if (m_Open)
        Close();
}

bool FileAccessor::Open(const char* path, FilePermission mode, uint32_t options)
{
    GetFileSystem().MakeEntry(m_Entry, path);
    m_Open = true;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Open(m_Entry, mode, options);
}

bool FileAccessor::OpenEntry(const FileSystemEntry& entry, FilePermission mode, uint32_t options)
{
    // Assignment copies the path and handlers but not the open-file data, so the Open below gets
    // its own.
    m_Entry = entry;
    m_Open = true;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Open(m_Entry, mode, options);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Write(m_Entry, size, buffer, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->WriteAt(m_Entry, position, size, buffer, bytesWritten);
}

bool FileAccessor::Seek(uint64_t offset, int origin)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position() const
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->Position(m_Entry) : 0;
}

bool FileAccessor::SetFileLength(uint64_t length)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->SetFileLength(m_Entry, length);
}

uint64_t FileAccessor::Size() const
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_Open)
        return true;
    // An adapter removes itself from the entry when it closes, so closing a second time gives
    // false here.
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Close(m_Entry);
}

void FileAccessor::TakeLockedEntry(FileSystemEntry& locked)
{
    // What the accessor holds must be released before the assignment drops its data pointer.
    if (m_Open)
        Close();
    m_Entry = locked;
    // Assignment leaves the data null, so the pointer is moved by hand. Clearing the source leaves
    // one owner.
    m_Entry.data = locked.data;
    locked.data = nullptr;
    m_Open = true;
}

IFileAdapter::IFileAdapter(IFile* file, MemLabelId label, bool owns)
    : m_File(file)
    , m_Label(label)
    , m_Owns(owns)
{
}

IFileAdapter::~IFileAdapter() = default;

bool IFileAdapter::Open(FileSystemEntry& entry, FilePermission, uint32_t)
{
    // The other methods use `m_File` directly, so for instance Size also answers on an entry that
    // was never opened.
    entry.data = m_File;
    return true;
}

bool IFileAdapter::ReadAt(FileSystemEntry&, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    return m_File->ReadAt(position, count, buffer, bytesRead);
}

bool IFileAdapter::Read(FileSystemEntry&, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    return m_File->Read(count, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileSystemEntry&, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    return m_File->WriteAt(position, count, buffer, bytesWritten);
}

bool IFileAdapter::Write(FileSystemEntry&, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    return m_File->Write(count, buffer, bytesWritten);
}

bool IFileAdapter::Close(FileSystemEntry& entry)
{
    bool closed = true;
    // A file that is not owned stays open and remains the caller's to close.
    if (m_Owns)
    {
        closed = m_File->Close();
        // The file must have been allocated with the adapter's label, since the same label frees
        // both.
        ZIZAV_DELETE(m_File, m_Label);
    }
    entry.data = nullptr;
    // Only this entry is cleared. Other copies still point to the adapter and must not be used for
    // I/O afterwards.
    entry.accessorHandler = nullptr;
    // Must come last: no member may be touched after it, which is why the result sits in a local.
    ZIZAV_DELETE(this, m_Label);
    return closed;
}

bool IFileAdapter::Seek(FileSystemEntry&, uint64_t offset, int origin)
{
    return m_File->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(const FileSystemEntry&) const
{
    return m_File->Position();
}

bool IFileAdapter::SetFileLength(FileSystemEntry&, uint64_t length)
{
    return m_File->SetLength(length);
}

uint64_t IFileAdapter::Size(const FileSystemEntry&) const
{
    return m_File->Size();
}

void MakeEntryForFile(FileSystemEntry& entry, MemLabelId label, IFile* file, bool owns)
{
    entry = FileSystemEntry();
    entry.accessorHandler = ZIZAV_NEW(IFileAdapter, label)(file, label, owns);
}

void MakeMemoryEntry(FileSystemEntry& entry, MemLabelId label, FilePermission mode, void* buffer, uint64_t length, bool ownsBuffer)
{
    MemoryFileData* data = NewSharedObject<SingleBlockMemoryFileData>(label, buffer, length, ownsBuffer);
    MemoryFile* file = ZIZAV_NEW(MemoryFile, label)(label, data, mode);
    // Gives up the creating reference; from here the file keeps the data alive.
    data->Release();
    // Owned, so closing the entry deletes the file, with the label it was allocated with.
    MakeEntryForFile(entry, label, file, true);
}
