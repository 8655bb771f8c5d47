#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Byte access to a range of a file for the media loader.
class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const EngineString& path, uint32_t offset, uint32_t size) = 0;
    // Bytes read at the current position.
    virtual uint32_t Read(uint32_t count, void* destination) = 0;
    // Bytes read at a position of the range.
    virtual uint32_t ReadAt(uint64_t position, uint32_t count, void* destination) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint32_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};
