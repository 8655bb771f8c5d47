#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Renderer;
class SpriteRenderer;
} // namespace ZizavEngine

// One rectangular cell of a texture atlas on a generated quad sized in screen pixels: a quad of
// w by h pixels spans w x 20 / 768 by h x 20 / 768 units (the game's reference screen is 768
// pixels high), before the object's own scale.
namespace Cobblecart
{
class AtlasQuad : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AtlasQuad, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, cachedRenderer)
    DO2RUR_FIELD(Public, std::int32_t, cellWidthPixels)
    DO2RUR_FIELD(Public, std::int32_t, cellHeightPixels)
    DO2RUR_FIELD(Public, float, pixelScale)
    DO2RUR_FIELD(Public, std::int32_t, quadWidth)
    DO2RUR_FIELD(Public, std::int32_t, quadHeight)
    DO2RUR_FIELD(Public, std::int32_t, cellX)
    DO2RUR_FIELD(Public, std::int32_t, cellY)
    DO2RUR_FIELD(Public, std::int32_t, cellWidth)
    DO2RUR_FIELD(Public, std::int32_t, cellHeight)
    DO2RUR_FIELD(Public, std::int32_t, atlasSize)
    DO2RUR_FIELD(Public, std::int32_t, cellInset)
    DO2RUR_FIELD(Public, bool, fitCollider)
    DO2RUR_FIELD(Private, ZizavEngine::Vector4, uvRect)
    DO2RUR_FIELD(Private, ZizavEngine::Mesh*, mesh)
    DO2RUR_FIELD(Private, ZizavEngine::MeshFilter*, meshFilter)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)

    ZizavEngine::Renderer* get_Renderer();
    ZizavEngine::Vector2 GetWorldSize();
    ZizavEngine::Mesh* get_Mesh() { return mesh; }
    ZizavEngine::Vector4 get_UvRect() { return uvRect; }
    void BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t width, std::int32_t height);
    void SetCell(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Rebuild();
    void RefreshFromTexture();
    void SetUVs(plat::do2rur::Array<ZizavEngine::Vector2>* uvs);
    void FitCollider();
    // Edit-time only: nothing while the game plays.
    void OnValidate();
    DO2RUR_METHOD(OnValidate)

    static constexpr float kReferenceHeight = 768.0f;
    static constexpr float kUnitsPerReferenceHeight = 20.0f;
    DO2RUR_END
};

// The quad's corner offsets from its centre, in units, for a size in pixels.
ZizavEngine::Vector2 AtlasQuadHalfSize(std::int32_t width, std::int32_t height);
// The UVs of a cell, in the quad's vertex order (low-low, low-high, high-high, high-low), and
// their rectangle (u, v, width, height).
struct AtlasCellUVs
{
    ZizavEngine::Vector2 corners[4];
    float u, v, width, height;
};
AtlasCellUVs AtlasCellUVsOf(std::int32_t atlasSize, std::int32_t inset, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
}
