#pragma once

#include "Platform/GI/GeoCore.h"

#include <cstddef>
#include <cstdint>

class File;

// The kit's stream over an open engine file: small reads come from a 4096-byte window, reads
// that do not fit one page go straight to the file.
class ZizavGeoStream : public Geo::IGeoStream
{
public:
    static constexpr size_t kWindowSize = 4096;
    static constexpr size_t kMaxPiece = 536870912;

    explicit ZizavGeoStream(File& file);
    ~ZizavGeoStream() override {}

    size_t Read(void* dst, size_t elementSize, size_t count) override;
    int64_t GetPosition() const override { return m_Position; }
    bool SetPosition(int64_t position) override;
    bool HasUnbufferedReads() const override { return m_UnbufferedRead; }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void* src, size_t elementSize, size_t count) override;
    // Writes out what the window buffers.
    bool Flush();

private:
    File& m_File;
    bool m_Ok = true;
    bool m_UnbufferedRead = false;
    int64_t m_Position = 0;
    int64_t m_WindowStart = 0;
    int64_t m_WindowLength = 0;
    bool m_WindowIsWriteBuffer = false;
    uint8_t m_Window[kWindowSize];
};
