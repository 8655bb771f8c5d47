#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Game/terrain/GeometryConstants.h"
#include "Scripts/Game/terrain/PathTerrain.h"

namespace ZizavEngine
{
class Material;
}

// The path terrain's textured border: a strip of quads along the path on its right-hand side,
// each point's style wide, with texture coordinates of (distance along the path, point index).
// Which style a point uses lives in one lookup texture per page of four styles, one texel per
// point, the style's slot channel set.
namespace Cobblecart
{
class PathTerrainEdge : public PathTerrainPart
{
    DO2RUR_CLASS(PathTerrainEdge, PathTerrainPart)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Texture2D*>*, lookupTextures)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, offsets)
    // The first page's material, which the edge's renderer draws with.
    DO2RUR_FIELD(Private, ZizavEngine::Material*, pageMaterial)

    void Ctor();
    DO2RUR_METHOD(Ctor)

    void Build();
    std::vector<TerrainPoint> ComputeOffsets();
    TerrainPoint FirstOffset();
    TerrainPoint InnerOffset(std::int32_t index);
    TerrainPoint LastOffset();
    float WidthAt(std::int32_t index);

    void ApplyMaterials();
    void UpdateLookupTextures(bool force);
    void EnsureDefaultStyle();
    std::int32_t PageCount();
    std::int32_t LookupWidth();
    ZizavEngine::Texture2D* CreateLookupTexture(ZizavEngine::Color colour);
    static EdgeStyle* NewDefaultStyle();
    void AddStyle();
    void RemoveStyle(std::int32_t index);
    bool MaterialMissing();
    void DestroyMaterials();
    void Destroy();
    void DestroyLookupTextures();
    ZizavEngine::Renderer* GetRenderer();
    ZizavEngine::GameObject* GetGameObject() { return Child(GeometryConstants::edgeChildName); }
    ZizavEngine::Material* get_PageMaterial() { return pageMaterial; }

    // The lookup texel of a point of the style on the page: its slot's channel 1 on its own page.
    static ZizavEngine::Color LookupTexel(std::int32_t style, std::int32_t page);
    // Collapses each loop of the offset polyline into the point where it crosses itself.
    static void RemoveLoops(std::vector<TerrainPoint>& outer);
    DO2RUR_END

private:
    void SetPageProperties(ZizavEngine::Material* material, ZizavEngine::Texture2D* lookup);
    TerrainPoint EndOffset(bool first);
};
}
