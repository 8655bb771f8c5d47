#pragma once

#include <cstdint>

// Mip chains: level 0 first, each smaller level right behind the previous one.
int CalculateMipMapCount3D(int width, int height, int depth);
// Bytes, in 64 bits: a large level or chain passes what an int holds.
int64_t ComputeTextureSize(int width, int height, int32_t format);
int64_t ComputeMipLevelSize(int width, int height, int32_t format, int level);
int64_t ComputeMipChainSize(int width, int height, int32_t format, int levelCount);
int64_t ComputeFullMipChainSize(int width, int height, int32_t format);
// Fills levels 1 and up from level 0; formats an image view cannot address are skipped.
void CreateMipMaps(uint8_t* data, int width, int height, int depth, int32_t format);
