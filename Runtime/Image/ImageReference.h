#pragma once

#include <cstddef>
#include <cstdint>

// A view of caller-owned pixels. Negative row bytes walk upwards from the first row.
struct ImageReference
{
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;

    ImageReference() = default;
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
        : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Pixels(static_cast<uint8_t*>(pixels))
    {
    }

    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || m_Pixels == nullptr; }
    uint8_t* GetRow(int32_t y) const { return m_Pixels + ptrdiff_t(y) * m_RowBytes; }
};
