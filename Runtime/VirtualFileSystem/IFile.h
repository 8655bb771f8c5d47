#pragma once

#include "Runtime/Utilities/NonCopyable.h"

#include <cstdint>

// An open file object: an archive node or a memory file. Positions and counts are 64-bit byte
// counts; seek origins as `FileOrigin`.
class IFile : public NonCopyable
{
public:
    virtual ~IFile() = default;

    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // At the current position.
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Seek(uint64_t offset, int origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
    // Every open file of this system answers true.
    virtual bool IsValid() const { return true; }
};
