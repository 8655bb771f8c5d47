#pragma once

#include <cstdint>

// Software decoders of ETC, ETC2 and EAC 4x4 blocks. Each takes (destination pixels, source
// blocks, source width, source height, destination row length in pixels, destination height).
// A destination smaller than the source gets the top-left 2x2 pixels of every block.
void DecodeETCToRGB565(uint16_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);
void DecodeETCToRGBA32(uint32_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);
void DecodeETC2PunchThroughToRGBA4444(uint16_t* destination, const uint8_t* source, int width, int height, int destRowPixels,
    int destRows);
void DecodeETC2PunchThroughToRGBA32(uint32_t* destination, const uint8_t* source, int width, int height, int destRowPixels,
    int destRows);
void DecodeETC2RGBA8ToRGBA4444(uint16_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);
void DecodeETC2RGBA8ToRGBA32(uint32_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);
void DecodeEACRToRGBA32(uint32_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);
void DecodeEACRGToRGBA32(uint32_t* destination, const uint8_t* source, int width, int height, int destRowPixels, int destRows);

struct ImageReference;
// Rewrites an RGBA32 image whose normal is stored in A and G: R = A, B = the reconstructed z, A = 255.
void UnpackNormalMapRGBA32(const ImageReference& image);
