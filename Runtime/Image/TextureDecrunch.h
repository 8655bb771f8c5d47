#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

// Decodes a crunched texture's stream into the blocks of its decoded format (DXT1, DXT3,
// DXT5, ETC or ETC2 RGBA8): `faces` images one after the other, each with room for the full
// mip chain of width x height, of which the first mipCount levels are filled. On success
// size and format become the decoded ones and the buffer (16-byte aligned, under label) is
// the caller's; null on failure, with the reason logged.
uint8_t* DecrunchTextureData(const uint8_t* data, int& size, int32_t& format, int mipCount, int width, int height, int faces,
    MemLabelId label);
// The block format the streams of a crunched texture format decode to (DXT1, DXT5, ETC, ETC2
// RGBA8), for sizing before a stream is at hand; other formats are returned unchanged.
int32_t GetDecrunchedTextureFormat(int32_t format);
