#pragma once

#include <cstddef>
#include <cstdint>

// One object of a GI system for the meta pass: where its UVs lie in the system's texture.
struct MetaPassObject
{
    uint32_t object;
    float lightmapScaleOffset[4];
    float moduleData[4];
};

// Meta-pass flags: bit 0 albedo, bit 1 realtime emission, bit 2 baked emission, bit 3 the
// first lightmap UV set.
enum MetaPassFlags : uint32_t
{
    kMetaPassAlbedo = 1,
    kMetaPassRealtimeEmission = 2,
    kMetaPassBakedEmission = 4,
    kMetaPassFirstUVSet = 8,
};

// Draws the objects' META passes flattened into UV space into a width x height image (mode 0
// albedo, RGBA bytes; mode 1 emission, four half floats when the flags ask for emission) and
// reads it back; false when it cannot. The default draws each object's chart in its first
// material's colours; null restores it.
using MetaPassDrawer = bool (*)(int mode, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels);
void SetMetaPassDrawer(MetaPassDrawer drawer);
MetaPassDrawer GetMetaPassDrawer();

// Renders at width x height, then dilates `dilation` times and halves `downsample` times into
// `output` (post-processing on), or copies the image as it is. The texel mask, when given, has
// one byte per texel of the rendered size; dilation only mixes texels of equal mask values.
bool RenderAlbedoImage(int width, int height, const MetaPassObject* objects, size_t count, uint8_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask);
bool RenderEmissionImage(int width, int height, const MetaPassObject* objects, size_t count, uint16_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask);

// The post-processing steps, in place on width x height images.
void DilateImage(uint8_t* pixels, int width, int height, int count, const uint8_t* texelMask);
void DilateImage(uint16_t* pixels, int width, int height, int count, const uint8_t* texelMask);
void DownsampleImage(uint8_t* pixels, int& width, int& height, int count);
void DownsampleImage(uint16_t* pixels, int& width, int& height, int count);
