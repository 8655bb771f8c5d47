#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/NuboBehaviour.h"

// One rectangle of a texture atlas as a flat quad built at run time, sized in pixels of the
// layout whose 768-pixel screen height is 20 units. The rectangle's place in the atlas is also
// the quad's place about the atlas centre, so pieces cut from one atlas line up as they lie in
// it. The shared utilities' quad of the same name is centred on its object and counts its atlas
// in cells; this one lives in a namespace of its own.
namespace Cobblecart::Contraption
{
class AtlasQuad : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AtlasQuad, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, fittedWidth)
    DO2RUR_FIELD(Public, std::int32_t, fittedHeight)
    DO2RUR_FIELD(Public, std::int32_t, width)
    DO2RUR_FIELD(Public, std::int32_t, height)
    DO2RUR_FIELD(Public, std::int32_t, x)
    DO2RUR_FIELD(Public, std::int32_t, y)
    DO2RUR_FIELD(Public, std::int32_t, cellWidth)
    DO2RUR_FIELD(Public, std::int32_t, cellHeight)
    DO2RUR_FIELD(Public, std::int32_t, atlasWidth)
    DO2RUR_FIELD(Public, std::int32_t, atlasHeight)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, uvRect)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, mesh)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    // Edit-time fitting to the material's texture; nothing while the game plays.
    void EditorRefresh();
    DO2RUR_METHOD(EditorRefresh)

    void BuildMesh(ZizavEngine::MeshFilter* filter, std::int32_t left, std::int32_t bottom, std::int32_t w, std::int32_t h);
    void SetUV(std::int32_t left, std::int32_t bottom, std::int32_t cw, std::int32_t ch);
    void SetUVs(plat::do2rur::Array<ZizavEngine::Vector2>* uvs);
    void Rebuild();
    void FitToTexture();
    ZizavEngine::Vector2 GetWorldSize();
    ZizavEngine::Mesh* get_Mesh() { return mesh; }

    // 768 layout pixels make 20 units: a length of p pixels is 2 x p x 10 / 768.
    static constexpr float kHalfUnitsPerPixel = 10.0f / 768.0f;
    static constexpr const char* kNameFirst = "AtlasQuad_";
    static constexpr const char* kNameSecond = "x";
    // Corners 0 to 3 run left-bottom, left-top, right-top, right-bottom; both triangles wind
    // clockwise seen from the camera.
    static constexpr std::int32_t kTriangles[6] = {0, 1, 2, 0, 2, 3};
    DO2RUR_END

private:
    // Fills fittedWidth and fittedHeight from the shared material's main texture; false without one.
    bool ComputeFit();
};
}
