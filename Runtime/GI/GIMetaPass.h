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

class Material;
class MeshRenderer;
namespace ShaderLab
{
class SubShader;
}

// Draws the objects' META passes flattened into UV space into a width x height image (mode 0
// albedo, RGBA bytes; mode 1 emission, four half floats) and reads it back; false when it
// cannot. The default is the graphics device's meta pass (RenderMetaPassToImage); a test may
// put a drawer of its own in its place, null restores the device's.
using MetaPassDrawer = bool (*)(int mode, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels);
void SetMetaPassDrawer(MetaPassDrawer drawer);
MetaPassDrawer GetMetaPassDrawer();

// Into a temporary render texture (bytes for albedo, half floats for emission where the device
// has them) with the unit square as the view, each object's meshes drawn with their materials'
// META passes, then again as lines; read back (bottom row first), albedo's bytes rotated from
// (a, r, g, b) to (r, g, b, a) when asked.
bool RenderMetaPassToImage(int mode, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels, bool rotateChannels);
// The per-object drawing inside the prepared target; a material without a META pass falls back
// to the "Standard" shader's built-in material.
void DrawMetaPassObjects(uint32_t flags, const MetaPassObject* objects, size_t count, int mode);
// The last META pass of a sub-shader, or -1; of the material's active sub-shader (its index out).
// The object of the ID when its class is exactly MeshRenderer, else null.
MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID);
int FindMetaPass(const ShaderLab::SubShader& subShader);
int FindMaterialMetaPass(Material& material, int* subShaderIndex);
bool HasRealtimeEmission(const Material& material);
bool HasBakedEmission(const Material& material);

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
