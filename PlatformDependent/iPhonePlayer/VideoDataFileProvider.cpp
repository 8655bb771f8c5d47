/*
 * Serves a byte range of a file as if it were a file of its own. Init opens the file and fixes the
 * range, and the reads add the range's offset and clamp to its size. The current position lives in
 * the File object alone, so Seek, Read and GetPosition all go through it.
 */
#include "PlatformDependent/iPhonePlayer/VideoDataFileProvider.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/File.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>

VideoDataFileProvider::VideoDataFileProvider()
    : m_File(nullptr)
    , m_Size(0)
    , m_Offset(0)
{
}

VideoDataFileProvider::~VideoDataFileProvider()
{
    CloseFile();
}

void VideoDataFileProvider::CloseFile()
{
    // Harmless when nothing is open, so both Init and the destructor can call it at any time.
    if (m_File == nullptr)
        return;
    m_File->Close();
    ZIZAV_DELETE(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const EngineString& path, uint32_t offset, uint32_t size)
{
    CloseFile();
    // Zeroed before the open, so a failed Init leaves an empty range.
    m_Size = 0;
    File* file = ZIZAV_NEW(File, kMemVideo)();
    EngineString absolute = GetFileSystem().ToAbsolute(path.c_str());
    if (!file->Open(absolute, File::kReadPermission))
    {
        ZIZAV_DELETE(file, kMemVideo);
        return false;
    }
    m_File = file;
    uint64_t length = file->GetFileLength();
    // With a size of 0, a 1000-byte file at offset 100 gives 900; an offset past the end gives 0
    // instead of wrapping around.
    if (size != 0)
        m_Size = size;
    else
        m_Size = length > offset ? static_cast<uint32_t>(std::min<uint64_t>(length - offset, UINT32_MAX)) : 0;
    m_Offset = offset;
    m_Path = absolute;
    Seek(0);
    return true;
}

uint32_t VideoDataFileProvider::Read(uint32_t count, void* destination)
{
    if (m_File == nullptr)
        return 0;
    uint64_t position = GetPosition();
    if (position >= m_Size)
        return 0;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, m_Size - position));
    return static_cast<uint32_t>(m_File->Read(destination, n));
}

uint32_t VideoDataFileProvider::ReadAt(uint64_t position, uint32_t count, void* destination)
{
    if (m_File == nullptr || position >= m_Size)
        return 0;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, m_Size - position));
    return static_cast<uint32_t>(m_File->Read(m_Offset + position, destination, n));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    // A read of zero bytes at the absolute position moves the file there without touching a
    // buffer.
    m_File->Read(m_Offset + position, nullptr, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    if (m_File == nullptr)
        return 0;
    uint64_t position = m_File->GetPosition();
    // A file position before the range is reported as 0, since the unsigned subtraction would
    // wrap.
    return position > m_Offset ? position - m_Offset : 0;
}
