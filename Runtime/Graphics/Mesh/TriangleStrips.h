#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class StaticVertexFormat;

// The number of non-degenerate triangles of a triangle strip.
uint32_t CountTrianglesInStrip(const uint16_t* indices, uint32_t count);
uint32_t CountTrianglesInStrip(const uint32_t* indices, uint32_t count);
// Writes the strip's non-degenerate triangles as a triangle list; windows at odd positions are
// flipped. Answers the number of indices written (3 x CountTrianglesInStrip).
uint32_t Destripify(const uint16_t* indices, uint32_t count, uint32_t* output);
uint32_t Destripify(const uint32_t* indices, uint32_t count, uint32_t* output);
void AppendStripAsTriangles(const uint16_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles);
void AppendStripAsTriangles(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles);

// The four fixed vertex layouts sprites are batched in (position, colour and texture
// coordinate 0, with normal and tangent as wanted).
StaticVertexFormat& GetSpriteBatchVertexFormat(uint32_t wantedChannels);
