/*
 * Plain integer aggregates that start out as zero and compare exactly, field by field.
 */
#pragma once

#include <cstdint>

// Integer vectors, rectangles and boxes as the engine stores them: consecutive 32-bit integers.
struct int2_storage
{
    int32_t x = 0, y = 0;

    bool operator==(const int2_storage& o) const { return x == o.x && y == o.y; }
};

struct int3_storage
{
    int32_t x = 0, y = 0, z = 0;

    bool operator==(const int3_storage& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct BoundsInt
{
    int3_storage m_Position;
    int3_storage m_Size;

    // Compares the stored form, not the region covered: on one axis, position 2 with size 3
    // differs from position 5 with size -3.
    bool operator==(const BoundsInt& o) const { return m_Position == o.m_Position && m_Size == o.m_Size; }
};

struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};
