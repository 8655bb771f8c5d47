/*
 * Builds a four-corner mesh and maps one atlas cell onto it. BuildMesh makes the geometry from a
 * size in pixels and SetCell writes the UVs onto that mesh, so SetCell has to come second; Awake
 * and Rebuild both keep that order. RefreshFromTexture derives the pixel size from the material's
 * texture and then rebuilds. The vertices, the triangle indices and AtlasCellUVsOf share one
 * corner order, so a change to it must be made in all three.
 */
#include "Scripts/Game/common/AtlasQuad.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// Two triangles over the four corners.
constexpr std::int32_t kAtlasQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
}

Vector2 AtlasQuadHalfSize(std::int32_t width, std::int32_t height)
{
    const float perPixel = AtlasQuad::kUnitsPerReferenceHeight * 0.5f / AtlasQuad::kReferenceHeight;
    return Vector2 {float(width) * perPixel, float(height) * perPixel};
}

// Position and size count grid cells, atlasSize of them across the atlas, while inset counts
// 1/1024ths of the atlas. Each edge is also pulled in by 1/2048 to keep sampling off the
// neighbouring cell. With atlasSize 4, no inset, x 1 and width 2, u runs from 0.25049 to 0.74951.
// atlasSize must not be zero, as it is a divisor.
AtlasCellUVs AtlasCellUVsOf(std::int32_t atlasSize, std::int32_t inset, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const float texel = 1.0f / float(atlasSize);
    const float in = float(inset) / 1024.0f;
    const float uLow = in + 1.0f / 2048.0f + texel * float(x);
    const float vLow = in + 1.0f / 2048.0f + texel * float(y);
    // uLow already includes one inset and one 1/2048, so both come off twice to move the high edge
    // in by the same amount.
    const float uHigh = uLow + texel * float(width) - 1.0f / 1024.0f - 2.0f * in;
    const float vHigh = vLow + texel * float(height) - 1.0f / 1024.0f - 2.0f * in;
    AtlasCellUVs uvs {};
    uvs.corners[0] = Vector2 {uLow, vLow};
    uvs.corners[1] = Vector2 {uLow, vHigh};
    uvs.corners[2] = Vector2 {uHigh, vHigh};
    uvs.corners[3] = Vector2 {uHigh, vLow};
    uvs.u = uLow;
    uvs.v = vLow;
    uvs.width = uHigh - uLow;
    uvs.height = vHigh - vLow;
    return uvs;
}

void AtlasQuad::Ctor()
{
    pixelScale = 1.0f;
    cellWidth = 16;
    cellHeight = 16;
    atlasSize = 16;
}

ZizavEngine::Renderer* AtlasQuad::get_Renderer()
{
    if (!IsAlive(cachedRenderer))
        cachedRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    return cachedRenderer;
}

Vector2 AtlasQuad::GetWorldSize()
{
    const Vector3 scale = get_transform()->get_localScale();
    return Vector2 {scale.x * float(quadWidth) / kReferenceHeight * kUnitsPerReferenceHeight, scale.y * float(quadHeight) / kReferenceHeight * kUnitsPerReferenceHeight};
}

// The filter is kept in either case, for SetUVs. When it brings its own mesh, the mesh field is
// not set here, and SetCell and FitCollider return without effect while that field is empty.
void AtlasQuad::Awake()
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    // A filter with a mesh of its own is left as it is.
    if (IsAlive(filter) && !IsAlive(filter->get_sharedMesh()))
    {
        BuildMesh(filter, quadWidth, quadHeight);
        SetCell(cellX, cellY, cellWidth, cellHeight);
    }
    meshFilter = filter;
}

void AtlasQuad::BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t width, std::int32_t height)
{
    auto* built = plat::do2rur::New<ZizavEngine::Mesh>();
    built->set_name(System::String::New(("AtlasQuad_" + std::to_string(width) + "x" + std::to_string(height)).c_str()));
    const Vector2 half = AtlasQuadHalfSize(width, height);
    auto* vertices = plat::do2rur::NewArray<Vector3>(4);
    (*vertices)[0] = Vector3 {-half.x, -half.y, 0};
    (*vertices)[1] = Vector3 {-half.x, half.y, 0};
    (*vertices)[2] = Vector3 {half.x, half.y, 0};
    (*vertices)[3] = Vector3 {half.x, -half.y, 0};
    built->set_vertices(vertices);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6);
    for (std::int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = kAtlasQuadTriangles[i];
    built->set_triangles(triangles);
    if (IsAlive(filter))
        filter->set_sharedMesh(built);
    mesh = built;
    built->RecalculateNormals();
    built->RecalculateBounds();
}

void AtlasQuad::SetCell(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // The return comes before the fields are stored, so a call without a mesh changes nothing at
    // all.
    if (!IsAlive(mesh))
        return;
    cellX = x;
    cellY = y;
    cellWidth = width;
    cellHeight = height;
    const AtlasCellUVs cell = AtlasCellUVsOf(atlasSize, cellInset, x, y, width, height);
    auto* uvs = plat::do2rur::NewArray<Vector2>(4);
    for (std::int32_t i = 0; i < 4; ++i)
        (*uvs)[i] = cell.corners[i];
    uvRect = ZizavEngine::Vector4 {cell.u, cell.v, cell.width, cell.height};
    mesh->set_uv(uvs);
}

void AtlasQuad::Rebuild()
{
    // The new mesh has no UVs until SetCell runs, and FitCollider reads the new mesh's bounds, so
    // both must follow this call.
    BuildMesh(GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()), quadWidth, quadHeight);
    SetCell(cellX, cellY, cellWidth, cellHeight);
    if (fitCollider)
        FitCollider();
}

void AtlasQuad::RefreshFromTexture()
{
    ZizavEngine::Renderer* look = get_Renderer();
    ZizavEngine::Material* material = IsAlive(look) ? look->get_sharedMaterial() : nullptr;
    ZizavEngine::Texture* texture = IsAlive(material) ? material->get_mainTexture() : nullptr;
    if (IsAlive(texture) && atlasSize > 0)
    {
        // Multiplying before dividing loses less in integer arithmetic: 3 of 16 cells on a texture
        // 1000 pixels wide give 187, where dividing first would give 186.
        cellWidthPixels = cellWidth * texture->get_width() / atlasSize;
        cellHeightPixels = cellHeight * texture->get_height() / atlasSize;
        // The inset comes off both sides before scaling, and the cast drops any fraction: 128
        // pixels with inset 8 and pixelScale 0.5 give 56.
        quadWidth = static_cast<std::int32_t>(pixelScale * float(cellWidthPixels - 2 * cellInset));
        quadHeight = static_cast<std::int32_t>(pixelScale * float(cellHeightPixels - 2 * cellInset));
    }
    Rebuild();
}

void AtlasQuad::SetUVs(plat::do2rur::Array<Vector2>* uvs)
{
    if (IsAlive(meshFilter))
        meshFilter->get_mesh()->set_uv(uvs);
}

void AtlasQuad::FitCollider()
{
    auto* box = GetComponentOf<ZizavEngine::BoxCollider>(get_gameObject());
    if (!IsAlive(box) || !IsAlive(mesh))
        return;
    const ZizavEngine::Bounds bounds = mesh->get_bounds();
    const Vector3 size = box->get_size();
    box->set_center(bounds.m_Center);
    // Extents are half sizes, hence the doubling. The box keeps its own depth, since the flat quad
    // has none to give it.
    box->set_size(Vector3 {2.0f * bounds.m_Extents.x, 2.0f * bounds.m_Extents.y, size.z});
}

void AtlasQuad::OnValidate()
{
    if (ZizavEngine::Application::get_isPlaying())
        return;
}
}
