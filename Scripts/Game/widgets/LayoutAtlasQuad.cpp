/*
 * Turns a pixel rectangle of an atlas into a four-vertex mesh and its texture coordinates.
 * BuildMesh makes the geometry and leaves the result in the mesh field; SetUV writes coordinates
 * into that mesh, so it has to run second. Start, Rebuild and EditorRefresh call the two in that
 * order, and FitToTexture reaches them through Rebuild. The fields x and y serve both halves:
 * SetUV stores the corner it is given in them, so a later Rebuild also moves the quad to that
 * corner.
 */
#include "Scripts/Game/widgets/LayoutAtlasQuad.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart::Contraption
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

void AtlasQuad::Ctor()
{
    cellWidth = 16;
    cellHeight = 16;
}

void AtlasQuad::Start()
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    // A filter that already holds a mesh keeps it: nothing is built and no coordinates are written
    // here.
    if (!IsAlive(filter) || IsAlive(filter->get_sharedMesh()))
        return;
    BuildMesh(filter, x, y, width, height);
    SetUV(x, y, cellWidth, cellHeight);
}

void AtlasQuad::BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t left, std::int32_t bottom, std::int32_t w, std::int32_t h)
{
    auto* built = plat::do2rur::New<ZizavEngine::Mesh>();
    built->set_name(System::String::New((kNameFirst + std::to_string(w) + kNameSecond + std::to_string(h)).c_str()));
    // Measured from the atlas centre: with a 1024-pixel atlas, left 512 gives x0 = 0 and left 0
    // gives about -13.33. A width of 384 pixels then spans 10 units.
    const float x0 = (2.0f * float(left) - float(atlasWidth)) * kHalfUnitsPerPixel;
    const float y0 = (2.0f * float(bottom) - float(atlasHeight)) * kHalfUnitsPerPixel;
    const float x1 = x0 + 2.0f * float(w) * kHalfUnitsPerPixel;
    const float y1 = y0 + 2.0f * float(h) * kHalfUnitsPerPixel;
    auto* vertices = plat::do2rur::NewArray<Vector3>(4);
    (*vertices)[0] = Vector3 {x0, y0, 0.0f};
    (*vertices)[1] = Vector3 {x0, y1, 0.0f};
    (*vertices)[2] = Vector3 {x1, y1, 0.0f};
    (*vertices)[3] = Vector3 {x1, y0, 0.0f};
    built->set_vertices(vertices);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6);
    for (std::int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = kTriangles[i];
    built->set_triangles(triangles);
    // Without a live filter the mesh is held by the field alone, which is enough for SetUV to
    // write to it.
    if (IsAlive(filter))
    {
        filter->set_sharedMesh(built);
        mesh = filter->get_sharedMesh();
    }
    else
        mesh = built;
    // Both are derived from the vertices and triangles, so they come after those are set.
    built->RecalculateNormals();
    built->RecalculateBounds();
}

void AtlasQuad::SetUV(std::int32_t left, std::int32_t bottom, std::int32_t cw, std::int32_t ch)
{
    // With no mesh the call changes nothing, not even the stored corner and cell size.
    if (!IsAlive(mesh))
        return;
    x = left;
    y = bottom;
    cellWidth = cw;
    cellHeight = ch;
    // Atlases of more than 1024 pixels a side, or of none, have no half-texel inset.
    const std::int32_t perWidth = atlasWidth > 0 ? 1024 / atlasWidth : 0;
    const std::int32_t perHeight = atlasHeight > 0 ? 1024 / atlasHeight : 0;
    const float aw = float(atlasWidth), ah = float(atlasHeight);
    // The division above is an integer one: a 512-pixel atlas gives perWidth 2 and an inset of 0.5
    // / 1024, about 0.0005; a 300-pixel one gives 3 and 0.5 / 900.
    const float insetU = perWidth > 0 ? 0.5f / (aw * float(perWidth)) : 0.0f;
    const float insetV = perHeight > 0 ? 0.5f / (ah * float(perHeight)) : 0.0f;
    const Vector2 corners[4] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    auto* uvs = plat::do2rur::NewArray<Vector2>(4);
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const Vector2 c = corners[i];
        // A corner of -1 clamps to 0 and adds the inset, while 1 adds the cell size and subtracts
        // it, so both edges move inward. Left 128 and cell 64 in a 512-pixel atlas run from 0.25 +
        // inset to 0.375 - inset.
        const float u = atlasWidth > 0 ? float(left) / aw + ZizavEngine::Mathf::Clamp01(c.x) * float(cw) / aw - c.x * insetU : 0.0f;
        const float v = atlasHeight > 0 ? float(bottom) / ah + ZizavEngine::Mathf::Clamp01(c.y) * float(ch) / ah - c.y * insetV : 0.0f;
        (*uvs)[i] = Vector2 {u, v};
    }
    uvRect = ZizavEngine::Rect {(*uvs)[0].x, (*uvs)[0].y, (*uvs)[2].x - (*uvs)[0].x, (*uvs)[2].y - (*uvs)[0].y};
    mesh->set_uv(uvs);
}

void AtlasQuad::SetUVs(plat::do2rur::Array<Vector2>* uvs)
{
    if (IsAlive(mesh))
        mesh->set_uv(uvs);
}

void AtlasQuad::Rebuild()
{
    BuildMesh(GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()), x, y, width, height);
    SetUV(x, y, cellWidth, cellHeight);
}

bool AtlasQuad::ComputeFit()
{
    auto* look = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    ZizavEngine::Material* material = IsAlive(look) ? look->get_sharedMaterial() : nullptr;
    ZizavEngine::Texture* texture = IsAlive(material) ? material->get_mainTexture() : nullptr;
    if (!IsAlive(texture) || atlasWidth <= 0 || atlasHeight <= 0)
        return false;
    // Multiplying before the integer division keeps the ratio: a 64-pixel cell of a 512-pixel
    // atlas on a 256-pixel texture gives 64 * 256 / 512 = 32. The check above also keeps the
    // divisors above zero.
    fittedWidth = cellWidth * texture->get_width() / atlasWidth;
    fittedHeight = cellHeight * texture->get_height() / atlasHeight;
    return true;
}

void AtlasQuad::FitToTexture()
{
    // Without a texture or atlas size there is nothing to fit to; the quad is rebuilt as it is.
    if (ComputeFit())
    {
        width = fittedWidth;
        height = fittedHeight;
    }
    Rebuild();
}

Vector2 AtlasQuad::GetWorldSize()
{
    const Vector3 scale = get_transform()->get_localScale();
    // The same scale as BuildMesh, times the object's own local scale: 384 pixels at scale 1 give
    // 10 units.
    return Vector2 {scale.x * float(width) / 768.0f * 20.0f, scale.y * float(height) / 768.0f * 20.0f};
}

void AtlasQuad::EditorRefresh()
{
    if (ZizavEngine::Application::get_isPlaying())
        return;
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (!IsAlive(filter) || !ComputeFit())
        return;
    // Zero means the size is not chosen yet; a size already set is kept.
    if (width == 0)
        width = fittedWidth;
    if (height == 0)
        height = fittedHeight;
    if (!IsAlive(filter->get_sharedMesh()))
    {
        BuildMesh(filter, x, y, width, height);
        SetUV(x, y, cellWidth, cellHeight);
    }
}
}
