#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>

class GfxDevice;
class Material;
class RenderTexture;
class Texture;
struct ShaderKeywordSet;

enum BlitFlags : uint32_t
{
    kBlitSetRenderTarget = 1u << 0,
    kBlitSetMainTexture = 1u << 1,
    kBlitTargetFlag = 1u << 2,
};

// The cached material of one of the eight built-in blit shaders (0 "Hidden/BlitCopy", 2
// "Hidden/BlitCopyDepth", ...), made on first use; null with an error while the shader is missing.
Material* GetBuiltinBlitMaterial(int index);
// Forgets the cached materials (the engine's module shut-down).
void CleanupBuiltinBlitMaterials();

// Copies the source into the destination (null: the back buffer) with the built-in copy
// material; a null source copies the current camera's target into the destination.
void BlitTexture(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale,
    const Vector2f& offset, bool targetFlag);
// The copy itself: the source drawn into the destination with the built-in copy material of its
// kind (the depth copy for a depth texture).
void BlitPlain(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale, const Vector2f& offset,
    bool targetFlag);
// Draws a full-target quad with each pass of the material (pass -1 all of them), the source as
// its "_MainTex" when it has one.
void BlitWithMaterial(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass,
    uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset);
// Binds the destination (its surfaces, else the back buffer's) when the flags ask for it or
// the active target is multisampled or random-write targets are bound.
void BindBlitTarget(GfxDevice& device, RenderTexture* destination, int depthSlice, uint32_t flags, int cubeFace);
