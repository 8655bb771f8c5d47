#pragma once

class GfxDevice;
class Material;
class RenderTexture;
class ShaderPropertySheet;
class Texture;

// The material and pass one cube operation draws with, and the per-draw values of its next quad.
struct CubePassState
{
    Material* material = nullptr;
    int pass = -1;
    int channels = -1;
    ShaderPropertySheet* properties = nullptr;
    GfxDevice* device = nullptr;
};

// Writes the blend of cubes a and b by value (clamped to 0..1) into every face of the
// destination: every mip level when it keeps explicit mipmaps, else mip 0. Nothing without the
// "Hidden/CubeBlend" shader.
void CubeBlend(Texture* a, Texture* b, float value, RenderTexture* destination);
// Turns the probe's mip 0 into a blurred mip chain for the masked faces, ping-ponging with the
// scratch cube of the same size, levels first..last (all bits set: no limit); with `final` the
// chain is resampled by roughness. Nothing without "Hidden/CubeBlur" and "Hidden/CubeCopy".
void CubeConvolve(RenderTexture* probe, RenderTexture* scratch, int noSeed, int faceMask, unsigned first, unsigned last, bool final);
// One screen-filling quad at depth z into the destination's mip and face, its corners
// carrying the face's directions.
void DrawCubeFace(float z, GfxDevice& device, CubePassState& state, RenderTexture* destination, int mip, int face);
// The scratch mip level the roughness chain samples for the probe's level of a cube `width`
// pixels wide.
float CubeRoughnessSampleLevel(int width, int level);
// Forgets the three cached materials (the module's shut-down).
void CleanupCubeFilterMaterials();
