#pragma once

#include <cstdint>

// Blocks of one PVRTC (version 1) level: 2 or 4 bits per pixel.
int GetPVRTCBlockCountX(int width, bool twoBits);
int GetPVRTCBlockCountY(int height);

// Decodes a width x height level into R, G, B, A bytes, destRowPixels pixels a row, at most
// destRows rows. Blocks tile: colours at the edges interpolate with the opposite side.
void DecodePVRTCToRGBA32(const uint8_t* source, int width, int height, bool twoBits, uint8_t* destination, int destRowPixels, int destRows);
