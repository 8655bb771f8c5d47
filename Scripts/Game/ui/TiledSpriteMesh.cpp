/*
 * Builds a mesh of columns by rows quads from a sprite's texture rectangle cut into nine parts:
 * the outer cells show its borders and the inner cells repeat the middle. InitializeInPlay and
 * RefreshInEditor each work in one mode only and look up the sprite's record in the atlas prefab's
 * table. Both pass it to Rebuild, which works out the cell size and calls BuildMesh only when the
 * total size or the texture rectangle changed.
 */
#include "Scripts/Game/sprites/TiledSpriteMesh.h"

#include <string>

#include "Content/Manifest/menus/TiledPanels.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"

namespace Cobblecart
{
namespace
{
constexpr const char* MeshNamePrefix = "TiledSprite ";
constexpr const char* MeshNameSeparator = " x ";
constexpr std::int32_t kEditorOnlyHideFlags = 52;

LocalizedTextTable* AtlasTableOfPrefab()
{
    auto* prefab = plat::do2rur::Cast<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::TiledPanels::AtlasPrefabPath), TypeOfClass<ZizavEngine::GameObject>()));
    return GetComponentOf<LocalizedTextTable>(prefab);
}

// Exact comparison is enough here: a tiny difference only costs one rebuild.
bool SameRect(const ZizavEngine::Rect& a, const ZizavEngine::Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
}

void TiledSpriteMesh::set_Columns(std::int32_t value)
{
    // Values below 1 are ignored, and an unchanged count costs no rebuild.
    if (value < 1 || value == columns)
        return;
    columns = value;
    Rebuild(spriteRecord);
}

void TiledSpriteMesh::InitializeInPlay()
{
    if (!ZizavEngine::Application::get_isPlaying())
        return;
    LocalizedTextTable* table = AtlasTableOfPrefab();
    plat::do2rur::Ref<MeshSprite> sprite = GetComponentOf<MeshSprite>(get_gameObject());
    spriteRecord = IsAlive(table) ? table->Find(sprite->get_SpriteId()) : nullptr;
    Rebuild(spriteRecord);
}

void TiledSpriteMesh::RefreshInEditor()
{
    if (ZizavEngine::Application::get_isPlaying())
        return;
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (!IsAlive(material) || !IsAlive(material->get_mainTexture()))
        return;
    // Kept after the first successful lookup, so later refreshes do not load the prefab again.
    if (atlasTable == nullptr)
        atlasTable = AtlasTableOfPrefab();
    plat::do2rur::Ref<MeshSprite> sprite = GetComponentOf<MeshSprite>(get_gameObject());
    // Without a record the existing mesh stays as it is.
    if (SpriteSheetRecord* record = IsAlive(atlasTable) ? atlasTable->Find(sprite->get_SpriteId()) : nullptr)
        Rebuild(record);
}

void TiledSpriteMesh::ReleaseMesh()
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    ZizavEngine::Mesh* mesh = IsAlive(filter) ? filter->get_sharedMesh() : nullptr;
    if (!IsAlive(mesh))
        return;
    // Destroy is the deferred call for play mode; in the editor the mesh is removed at once, and
    // false forbids deleting a stored asset.
    if (ZizavEngine::Application::get_isPlaying())
        ZizavEngine::Object::Destroy(mesh);
    else
        ZizavEngine::Object::DestroyImmediate(mesh, false);
}

void TiledSpriteMesh::Rebuild(SpriteSheetRecord* record)
{
    plat::do2rur::Ref<MeshSprite> sprite = GetComponentOf<MeshSprite>(get_gameObject());
    plat::do2rur::Ref<SpriteSheetRecord> entry = record;
    const float scaleX = sprite->scaleX;
    const float scaleY = sprite->scaleY;
    // A cell is a third of the scaled sprite, cut to whole pixels: 100 pixels at scale 1 give 33,
    // so three columns span 99.
    const auto cellWidth = static_cast<std::int32_t>(scaleX * static_cast<float>(static_cast<std::int32_t>(entry->get_PixelWidth())) / 3.0f);
    const auto cellHeight = static_cast<std::int32_t>(scaleY * static_cast<float>(static_cast<std::int32_t>(entry->get_PixelHeight())) / 3.0f);
    const ZizavEngine::Rect uvRect = entry->get_UvRect();
    if (columns * cellWidth == builtWidth && rows * cellHeight == builtHeight && SameRect(uvRect, builtUvRect))
        return;
    builtHeight = rows * cellHeight;
    builtWidth = columns * cellWidth;
    builtUvRect = uvRect;
    BuildMesh(GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()), cellWidth, cellHeight, record, 0, 0);
}

void TiledSpriteMesh::BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t cellWidth, std::int32_t cellHeight, SpriteSheetRecord* record, std::int32_t offsetX, std::int32_t offsetY)
{
    // Cells share no vertices, because neighbours can need different texture coordinates at the
    // same point; each takes four vertices and six indices.
    const std::int32_t n = columns * rows;
    auto* vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(n * 4);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(n * 6);
    auto* uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(n * 4);
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New((MeshNamePrefix + std::to_string(columns * cellWidth) + MeshNameSeparator + std::to_string(rows * cellHeight)).c_str()));
    if (!ZizavEngine::Application::get_isPlaying())
        mesh->set_hideFlags(kEditorOnlyHideFlags);
    const float w = PixelToWorld(static_cast<float>(cellWidth));
    const float h = PixelToWorld(static_cast<float>(cellHeight));
    // Counts cells row by row, so cell k owns vertices 4k to 4k + 3 and indices 6k to 6k + 5.
    std::int32_t k = 0;
    for (std::int32_t row = 0; row < rows; ++row)
    {
        for (std::int32_t col = 0; col < columns; ++col, ++k)
        {
            // Centres the grid on the origin: three columns start at -1.5w, -0.5w and 0.5w. The
            // pixel offsets move it the opposite way; Rebuild passes 0 for both.
            const float x0 = -PixelToWorld(static_cast<float>(offsetX)) + w * (static_cast<float>(col) - static_cast<float>(columns) * 0.5f);
            const float y0 = -PixelToWorld(static_cast<float>(offsetY)) + h * (static_cast<float>(row) - static_cast<float>(rows) * 0.5f);
            (*vertices)[4 * k] = ZizavEngine::Vector3 {x0, y0, 0.0f};
            (*vertices)[4 * k + 1] = ZizavEngine::Vector3 {x0, y0 + h, 0.0f};
            (*vertices)[4 * k + 2] = ZizavEngine::Vector3 {x0 + w, y0 + h, 0.0f};
            (*vertices)[4 * k + 3] = ZizavEngine::Vector3 {x0 + w, y0, 0.0f};
            // The two triangles share the diagonal from lower left to upper right, and both run
            // clockwise with x to the right and y up.
            const std::int32_t quad[6] = {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 2, 4 * k + 3, 4 * k};
            for (std::int32_t i = 0; i < 6; ++i)
                (*triangles)[6 * k + i] = quad[i];
            const ZizavEngine::Rect r = GetCellUvRect(col, row, record);
            (*uvs)[4 * k] = ZizavEngine::Vector2 {r.m_XMin, r.m_YMin};
            (*uvs)[4 * k + 1] = ZizavEngine::Vector2 {r.m_XMin, r.m_YMin + r.m_Height};
            (*uvs)[4 * k + 2] = ZizavEngine::Vector2 {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height};
            (*uvs)[4 * k + 3] = ZizavEngine::Vector2 {r.m_XMin + r.m_Width, r.m_YMin};
        }
    }
    // Vertices go in first because the triangle indices refer to them; normals and bounds are
    // computed last, from the finished geometry.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
    plat::do2rur::Ref<ZizavEngine::MeshFilter>(filter)->set_sharedMesh(mesh);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

ZizavEngine::Rect TiledSpriteMesh::GetCellUvRect(std::int32_t col, std::int32_t row, SpriteSheetRecord* record)
{
    const ZizavEngine::Rect uv = plat::do2rur::Ref<SpriteSheetRecord>(record)->get_UvRect();
    ZizavEngine::Rect r {uv.m_XMin, uv.m_YMin, uv.m_Width / 3.0f, uv.m_Height / 3.0f};
    // Four columns take the left, middle, middle and right third: a rectangle starting at 0.3 with
    // width 0.3 gives 0.3, 0.4, 0.4 and 0.5. The last column is tested first, so a single column
    // takes the right third.
    if (col == columns - 1)
        r.m_XMin += 2.0f * r.m_Width;
    else if (col > 0)
        r.m_XMin += r.m_Width;
    // Rows follow the same rule, counted upward from the lowest.
    if (row == rows - 1)
        r.m_YMin += 2.0f * r.m_Height;
    else if (row > 0)
        r.m_YMin += r.m_Height;
    return r;
}
}
