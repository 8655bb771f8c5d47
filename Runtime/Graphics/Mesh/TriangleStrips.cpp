/*
 * Turns triangle strips into triangle lists and picks among four fixed vertex formats for sprite
 * batches. The public strip functions are 16-bit and 32-bit entry points to shared templates,
 * which slide a window of three indices along the strip and skip windows with a repeated index.
 * Appending counts first and writes second, so both templates must agree on which windows to skip.
 */
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
// Ordered to match GetSpriteBatchVertexFormat: bit 1 moves the index by one (13 to 15), bit 7 by
// two (13 to 141).
StaticVertexFormat s_SpriteBatchFormats[4] = {StaticVertexFormat(13), StaticVertexFormat(15), StaticVertexFormat(141), StaticVertexFormat(143)};

template<class Index>
uint32_t CountStripTriangles(const Index* indices, uint32_t count)
{
    if (count < 3)
        return 0;
    uint32_t triangles = 0;
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        const Index a = indices[i], b = indices[i + 1], c = indices[i + 2];
        triangles += a != b && a != c && b != c;
    }
    return triangles;
}

// The output needs room for three indices per triangle kept. {0, 1, 2, 2, 3, 4} skips windows 1
// and 2, and window 3 is odd, so the result is 0, 1, 2, 3, 2, 4.
template<class Index>
uint32_t DestripifyStrip(const Index* indices, uint32_t count, uint32_t* output)
{
    uint32_t written = 0;
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // The parity is the window's position, not the output count.
        output[written++] = (i & 1) == 0 ? a : b;
        output[written++] = (i & 1) == 0 ? b : a;
        output[written++] = c;
    }
    return written;
}

template<class Index>
void AppendStrip(const Index* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    const uint32_t added = 3 * CountStripTriangles(indices, count);
    if (added == 0)
        return;
    const size_t start = triangles.size();
    // The new entries hold nothing defined until DestripifyStrip fills them; data() is taken after
    // the resize, which may move the block.
    triangles.resize_uninitialized(start + added);
    DestripifyStrip(indices, count, triangles.data() + start);
}
}

uint32_t CountTrianglesInStrip(const uint16_t* indices, uint32_t count)
{
    return CountStripTriangles(indices, count);
}

uint32_t CountTrianglesInStrip(const uint32_t* indices, uint32_t count)
{
    return CountStripTriangles(indices, count);
}

uint32_t Destripify(const uint16_t* indices, uint32_t count, uint32_t* output)
{
    return DestripifyStrip(indices, count, output);
}

uint32_t Destripify(const uint32_t* indices, uint32_t count, uint32_t* output)
{
    return DestripifyStrip(indices, count, output);
}

void AppendStripAsTriangles(const uint16_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    AppendStrip(indices, count, triangles);
}

void AppendStripAsTriangles(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    AppendStrip(indices, count, triangles);
}

StaticVertexFormat& GetSpriteBatchVertexFormat(uint32_t wantedChannels)
{
    const int index = 2 * ((wantedChannels >> 7) & 1) + ((wantedChannels >> 1) & 1);
    return s_SpriteBatchFormats[index];
}
