#pragma once

#include <cstddef>
#include <cstdint>

struct ColorRGBA32;

// A view of caller-owned pixels. Negative row bytes walk upwards from the first row.
struct ImageReference
{
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;

    ImageReference() = default;
    // A raw view, as the blitter's row code takes it (any format, no checks).
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
        : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Pixels(static_cast<uint8_t*>(pixels))
    {
    }

    // A checked view: the pixels are kept only for a positive size and a format an image view
    // can address; otherwise the view has no pixels but keeps the other fields.
    static ImageReference MakeView(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels);

    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || m_Pixels == nullptr; }
    uint8_t* GetRow(int32_t y) const { return m_Pixels + ptrdiff_t(y) * m_RowBytes; }

    // mask 1: colour channels, 2: alpha, 3: both.
    void ClearImage(const ColorRGBA32& colour, int mask) const;
    void FlipImageY() const;
    // mode 0 copy, 1 point, 2 bilinear (the blitter's modes), 3 resample to this view's size.
    void BlitImage(const ImageReference& source, int mode) const;
    // Copies source with its top-left pixel at (x, y) of this view, clipped to it.
    void BlitImage(int x, int y, const ImageReference& source) const;
};
