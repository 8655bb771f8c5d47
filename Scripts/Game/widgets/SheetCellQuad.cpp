/*
 * Gives a mesh filter a four-corner quad and maps a block of sprite sheet cells onto it. Both the
 * start path and the editor path build the mesh first and then set the cell, because the UVs are
 * written to the mesh that the build step stores. Once built, later build calls return at once and
 * only the UVs change.
 */
#include "Scripts/Game/widgets/SheetCellQuad.h"

#include "Content/Manifest/menus/Widgets.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
// Two triangles facing the camera (it looks along +z).
constexpr std::int32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}

void SheetCellQuad::Ctor()
{
    columnSpan = 1;
    rowSpan = 1;
    gridSize = 8;
}

void SheetCellQuad::Build(ZizavEngine::MeshFilter* filter)
{
    if (isBuilt)
        return;
    auto* made = plat::do2rur::New<ZizavEngine::Mesh>();
    made->set_name(System::String::New(Manifest::Widgets::kSheetQuadMesh));
    // The corners run from lower left through upper left and upper right to lower right; the UV
    // step relies on their coordinates being -1 or 1.
    auto* vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(4);
    (*vertices)[0] = ZizavEngine::Vector3 {-1, -1, 0};
    (*vertices)[1] = ZizavEngine::Vector3 {-1, 1, 0};
    (*vertices)[2] = ZizavEngine::Vector3 {1, 1, 0};
    (*vertices)[3] = ZizavEngine::Vector3 {1, -1, 0};
    made->set_vertices(vertices);
    auto* indices = plat::do2rur::NewArray<std::int32_t>(6);
    for (std::int32_t i = 0; i < 6; ++i)
        (*indices)[i] = kQuadIndices[i];
    made->set_triangles(indices);
    plat::do2rur::Ref<ZizavEngine::MeshFilter>(filter)->set_sharedMesh(made);
    mesh = filter->get_sharedMesh();
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    isBuilt = true;
}

void SheetCellQuad::SetCell(std::int32_t newColumn, std::int32_t newRow, std::int32_t newColumnSpan, std::int32_t newRowSpan)
{
    if (!IsAlive(mesh))
        return;
    // The fields are stored before the grid check, so they hold the new cell even when the UVs are
    // left alone.
    column = newColumn;
    row = newRow;
    columnSpan = newColumnSpan;
    rowSpan = newRowSpan;
    // A grid of no cells, or of cells under a texel, has no inset to divide by: the UVs stay.
    if (gridSize <= 0 || gridSize > kSheetPixels)
        return;
    const float g = float(gridSize);
    const float texels = float(kSheetPixels / gridSize);
    // With a grid of 8 a cell is 128 texels wide, so the inset is 0.5 / 1024, about 0.00049.
    const float inset = 0.5f / (g * texels);
    plat::do2rur::Array<ZizavEngine::Vector3>* vertices = mesh->get_vertices();
    auto* uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(vertices->Length());
    for (std::int32_t i = 0; i < vertices->Length(); ++i)
    {
        // Clamping turns -1 into 0 and 1 into 1, choosing the near or far edge of the block, while
        // the unclamped sign moves that edge inward. Column 2 with span 1 in a grid of 8 runs from
        // about 0.2505 to 0.3745.
        const ZizavEngine::Vector3 v = (*vertices)[i];
        (*uvs)[i] = ZizavEngine::Vector2 {float(column) / g + ZizavEngine::Mathf::Clamp01(v.x) * float(columnSpan) / g - v.x * inset,
            float(row) / g + ZizavEngine::Mathf::Clamp01(v.y) * float(rowSpan) / g - v.y * inset};
    }
    mesh->set_uv(uvs);
}

void SheetCellQuad::SetUVs(plat::do2rur::Array<ZizavEngine::Vector2>* uvs)
{
    // The cell fields are not touched, so the next cell change overwrites these UVs.
    plat::do2rur::Ref<ZizavEngine::Mesh>(mesh)->set_uv(uvs);
}

void SheetCellQuad::Initialize()
{
    Build(plat::do2rur::As<ZizavEngine::MeshFilter>(GetComponent(TypeOfClass<ZizavEngine::MeshFilter>())));
    SetCell(column, row, columnSpan, rowSpan);
}

void SheetCellQuad::EditorRefresh()
{
    // During play the start path does this work instead.
    if (ZizavEngine::Application::get_isPlaying())
        return;
    if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()); IsAlive(filter))
    {
        Build(filter);
        SetCell(column, row, columnSpan, rowSpan);
    }
}
}
