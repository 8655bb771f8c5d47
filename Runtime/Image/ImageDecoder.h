#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

// PNG (libpng) and JPEG (libjpeg-turbo) decoding of whole files behind one interface. A decoder
// is given a source and reads the header, then decodes into rows the caller allocated for the
// header's size; any library error sets the error flag (sizes become 0) and frees the library's
// structures, never reading or writing past the source or the destination.
namespace image
{
// Reads up to `size` bytes into `buffer`; returns how many it read.
using ReadFunction = size_t (*)(void* userData, uint8_t* buffer, size_t size);

// Bytes held in memory, read front to back.
struct MemorySource
{
    const uint8_t* data = nullptr;
    size_t remaining = 0;

    static size_t Read(void* userData, uint8_t* buffer, size_t size);
};

// Bytes per pixel of the texture formats a decoder writes (3 RGB24, 4 RGBA32, 5 ARGB32,
// 8 BGR24, 14 BGRA32); 0 for any other.
int DecodedBytesPerPixel(int32_t textureFormat);

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    // Sets the source and reads the header.
    void SetSource(ReadFunction read, void* userData)
    {
        m_Read = read;
        m_UserData = userData;
        ReadHeader();
    }
    virtual void ReadHeader() = 0;
    // Writes the image as `textureFormat` into rows `stride` bytes apart; with `flip` the file's
    // first row lands in the last one. The destination must hold height rows of width pixels.
    virtual void Decode(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat) = 0;

    bool HasError() const { return m_Error; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

protected:
    void Fail()
    {
        m_Error = true;
        m_Width = 0;
        m_Height = 0;
    }

    ReadFunction m_Read = nullptr;
    void* m_UserData = nullptr;
    bool m_Error = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};

class PngDecoder final : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat) override;

    // For libpng's callbacks.
    std::jmp_buf& JumpBuffer() { return m_Jump; }
    size_t ReadInput(uint8_t* buffer, size_t size) { return m_Read != nullptr ? m_Read(m_UserData, buffer, size) : 0; }

private:
    bool Start();
    bool ReadInfo();
    bool ReadRows(uint8_t** rows, int32_t textureFormat);
    void Release();

    void* m_Png = nullptr;
    void* m_Info = nullptr;
    bool m_StrictCrc = false;
    uint8_t** m_Rows = nullptr;
    std::jmp_buf m_Jump;
};

class JpegDecoder final : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat) override;

    static constexpr size_t kInputBufferSize = 65536;
    // The library structures and the input buffer, kept off the caller's stack.
    struct State;

private:
    bool Start();
    bool ReadInfo();
    bool ReadRows(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat);
    void Release();

    State* m_State;
};

// Writes 8-bit RGBA pixels, rows top first, as a PNG file (libpng); false when the library
// refuses (a zero size among them), with `out` then empty.
bool EncodePNG(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out);
}
