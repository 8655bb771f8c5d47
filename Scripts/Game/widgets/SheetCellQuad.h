#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// One block of cells of a square 1024-pixel sprite sheet on a two-unit quad: the UVs cover the
// block, inset by half a texel so that neighbouring cells do not bleed in. Built once at run
// time; the editor rebuilds it on each refresh.
namespace ZizavEngine
{
class Mesh;
class MeshFilter;
}

namespace Cobblecart
{
class SheetCellQuad : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SheetCellQuad, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kSheetPixels = 1024;

    DO2RUR_FIELD(Public, std::int32_t, column)
    DO2RUR_FIELD(Public, std::int32_t, row)
    DO2RUR_FIELD(Public, std::int32_t, columnSpan)
    DO2RUR_FIELD(Public, std::int32_t, rowSpan)
    DO2RUR_FIELD(Public, std::int32_t, gridSize)
    DO2RUR_FIELD(Public, bool, isBuilt)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, mesh)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void OnValidate() { EditorRefresh(); }
    DO2RUR_METHOD(OnValidate)
    void Build(ZizavEngine::MeshFilter* filter);
    void SetCell(std::int32_t newColumn, std::int32_t newRow, std::int32_t newColumnSpan, std::int32_t newRowSpan);
    void SetUVs(plat::do2rur::Array<ZizavEngine::Vector2>* uvs);
    void Initialize();
    void EditorRefresh();
    ZizavEngine::Mesh* get_Mesh() { return mesh; }
    DO2RUR_END
};
}
