#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"

// A flat grid of columns by rows quads on the object's mesh filter, all from one sprite of the
// panel atlas: the sprite's thirds go to the grid's corners, borders and inner cells, so a panel
// stretches to any number of cells with its borders undistorted. The sprite is the one the
// object's mesh sprite names (that sprite itself stays disabled: the grid is the object's mesh).
// A missing atlas entry at start raises a null reference and builds nothing.
namespace ZizavEngine
{
class MeshFilter;
}

namespace Cobblecart
{
class TiledSpriteMesh : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TiledSpriteMesh, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, std::int32_t, rows)
    DO2RUR_FIELD(Public, std::int32_t, builtWidth)
    DO2RUR_FIELD(Public, std::int32_t, builtHeight)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, builtUvRect)
    DO2RUR_FIELD(Public, LocalizedTextTable*, atlasTable)
    DO2RUR_FIELD(Public, SpriteSheetRecord*, spriteRecord)

    // Pixels of the 768-pixel reference height to world units, in single precision.
    static float PixelToWorld(float pixels) { return pixels * 2.0f * 10.0f / 768.0f; }

    void Ctor()
    {
        columns = 5;
        rows = 3;
    }
    DO2RUR_METHOD(Ctor)
    void Start() { InitializeInPlay(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { ReleaseMesh(); }
    DO2RUR_METHOD(OnDestroy)

    std::int32_t get_Columns() { return columns; }
    void set_Columns(std::int32_t value);
    void InitializeInPlay();
    void Refresh() { RefreshInEditor(); }
    void RefreshInEditor();
    void ReleaseMesh();
    // A missing mesh sprite or record raises a null reference and leaves the mesh as it was.
    void Rebuild(SpriteSheetRecord* record);
    void BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t cellWidth, std::int32_t cellHeight, SpriteSheetRecord* record, std::int32_t offsetX, std::int32_t offsetY);
    ZizavEngine::Rect GetCellUvRect(std::int32_t col, std::int32_t row, SpriteSheetRecord* record);
    DO2RUR_END
};
}
