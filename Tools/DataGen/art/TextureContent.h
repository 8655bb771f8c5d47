#pragma once

#include "Runtime/Math/ColorRGBA.h"

#include <vector>

class LayeredTexture;
class Object;
class Texture2D;

// The colour of the generated test pattern at a pixel: eight vertical bars (white, yellow,
// cyan, green, magenta, red, blue, black), opaque in the upper half and half transparent in the
// lower one. The bars and halves align with 4x4 blocks.
inline ColorRGBA32 TestPatternColour(int x, int y, int size)
{
    static constexpr ColorRGBA32 kBars[8] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 0, 255),
        ColorRGBA32(0, 255, 255, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(255, 0, 255, 255), ColorRGBA32(255, 0, 0, 255),
        ColorRGBA32(0, 0, 255, 255), ColorRGBA32(0, 0, 0, 255)};
    ColorRGBA32 c = kBars[(x * 8 / size) & 7];
    if (y >= size / 2)
        c.a = 128;
    return c;
}

inline ColorRGBA32 GradientColour(int x, int size)
{
    const uint8_t v = uint8_t(x * 255 / (size - 1));
    return ColorRGBA32(v, v, v, 255);
}

inline ColorRGBA32 CheckerboardColour(int x, int y)
{
    const uint8_t v = ((x / 8) + (y / 8)) % 2 == 0 ? 255 : 0;
    return ColorRGBA32(v, v, v, 255);
}

// The flat colour of one face of the generated cube-map array.
inline ColorRGBA32 CubeArrayFaceColour(int cubemap, int face)
{
    return ColorRGBA32(uint8_t(40 * face), uint8_t(cubemap == 0 ? 255 : 60), uint8_t(200 - 30 * face), 255);
}

// Makes the generated textures of the default data set, in the order they are stored.
void MakeGeneratedTextures(std::vector<Object*>& textures);

// The test pattern as a crunch stream of flat ETC blocks (and flat EAC alpha for format 65),
// one block per 4x4 pixels, the last ones partly outside when the size is no multiple of 4.
std::vector<uint8_t> EncodeCrunchedPattern(int size, int32_t format);
// The crunched pattern of an odd size (Content/Manifest.h), its stream in the texture.
Texture2D& MakeOddCrunchedPattern(const char* name);
// The streamed 2D array (volume false) or volume of Content/Manifest.h: each layer one flat
// colour, mips included, its pixels appended to `resource` and kept nowhere else.
LayeredTexture& MakeStreamedLayeredPattern(std::vector<uint8_t>& resource, bool volume);
// The flat colour of layer `layer` (slice or depth level 0 slice) of the streamed layered patterns.
inline ColorRGBA32 StreamedLayerColour(int layer)
{
    return ColorRGBA32(uint8_t(70 * layer), uint8_t(255 - 70 * layer), 90, 255);
}
