#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/IFile.h"

#include <cstdint>

class MemoryFileData;

// An open file over memory file data, with its own position. Without data it makes empty
// multi-block data of 8 KiB blocks.
class MemoryFile : public IFile
{
public:
    static constexpr uint32_t kDefaultBlockSize = 8 * 1024;

    MemoryFile(MemLabelId label, MemoryFileData* data, int mode);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    // Reading needs mode 0 or 2; writing any mode but 0. The position moves past what was
    // read or written.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* source, uint64_t* bytesWritten) override;
    // A target beyond the size fails and keeps the position.
    bool Seek(uint64_t offset, int origin) override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;
    uint64_t Position() const override { return m_Position; }
    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    int m_Mode;
    MemLabelId m_Label;
    uint64_t m_Position;
};
