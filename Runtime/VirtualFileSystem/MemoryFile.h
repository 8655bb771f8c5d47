#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class MemoryFileData;

// An open file over memory file data, with its own position. Without data it makes empty
// multi-block data of 8 KiB blocks.
class MemoryFile
{
public:
    static constexpr uint32_t kDefaultBlockSize = 8 * 1024;

    MemoryFile(MemLabelId label, MemoryFileData* data, int mode);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsOpen() const { return m_Data != nullptr; }
    bool Close();
    // Reading needs mode 0 or 2; writing any mode but 0. The position moves past what was
    // read or written.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead);
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten);
    bool Write(uint64_t size, const void* source, uint64_t* bytesWritten);
    // A target beyond the size fails and keeps the position.
    bool Seek(uint64_t offset, int origin);
    bool SetLength(uint64_t length);
    uint64_t Size() const;
    uint64_t Position() const { return m_Position; }
    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    int m_Mode;
    MemLabelId m_Label;
    uint64_t m_Position;
};
