/*
 * Gives memory file data the behaviour of an open file: it checks the mode, keeps the current
 * position and leaves storing the bytes to the data object. Read and Write run through ReadAt and
 * WriteAt at the current position, so positioned calls move it too. Once closed, reads, writes and
 * length changes fail and the size is 0.
 */
#include "Runtime/VirtualFileSystem/MemoryFile.h"

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, int mode)
    : m_Data(data)
    , m_Mode(mode)
    , m_Label(label)
    , m_Position(0)
{
    // Data passed in gets an extra reference, data made here gets none; Close gives back one in
    // either case.
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = NewSharedObject<MultiBlocksMemoryFileData>(label, kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    // With the pointer cleared, the destructor's Close after an explicit one releases nothing
    // twice.
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Data == nullptr || (m_Mode != kFileReadPermission && m_Mode != kFileReadWritePermission))
        return false;
    const uint64_t count = size > 0 ? m_Data->ReadAt(position, size, destination) : 0;
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (count > 0)
    {
        m_Position = position + count;
        return true;
    }
    // Nothing was read: with 10 bytes of data, position 10 still succeeds with a count of 0, while
    // 11 fails.
    return position <= m_Data->Size();
}

bool MemoryFile::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, destination, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileReadPermission)
        return false;
    const uint64_t count = size > 0 ? m_Data->WriteAt(position, size, source) : 0;
    m_Position = position + count;
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    // A short write also returns true, so only bytesWritten shows how much was stored.
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* source, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, source, bytesWritten);
}

bool MemoryFile::Seek(uint64_t offset, int origin)
{
    uint64_t target;
    if (!ComputeSeekTarget(m_Position, Size(), offset, origin, target) || target > Size())
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileReadPermission)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}
