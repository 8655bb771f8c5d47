#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/IMeshModifier.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/UI/VertexHelper.h"

// Components that change the mesh of the graphic on their object: a shadow copy behind it, an
// outline of four copies, and the position copied into the second texture coordinate.
namespace ZizavEngine::UI
{
class Graphic;

class MeshEffectBase : public EventSystems::UIComponentBase, public IMeshModifier
{
    DO2RUR_CLASS(MeshEffectBase, EventSystems::UIComponentBase)
public:
    Graphic* get_graphic();
    DO2RUR_METHOD(get_graphic)
    void OnEnable() override { DirtyGraphic(); }
    void OnDisable() override { DirtyGraphic(); }
    void OnDidApplyAnimationProperties() override { DirtyGraphic(); }
    // Through a builder made from the mesh, released also when the modifier raises.
    void ModifyMesh(Mesh* mesh) override;
    void ModifyMesh(VertexHelper* vh) override = 0;

    DO2RUR_FIELD(Private | NotSerialized, Graphic*, m_CachedGraphic)
    DO2RUR_END

protected:
    void DirtyGraphic();
};

class Shadow : public MeshEffectBase
{
    DO2RUR_CLASS(Shadow, MeshEffectBase)
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    Color get_effectColor() { return m_EffectColor; }
    DO2RUR_METHOD(get_effectColor)
    void set_effectColor(Color value);
    DO2RUR_METHOD(set_effectColor)
    Vector2 get_effectDistance() { return m_EffectDistance; }
    DO2RUR_METHOD(get_effectDistance)
    // Each axis clamped to [-600, 600]; an unchanged distance dirties nothing.
    void set_effectDistance(Vector2 value);
    DO2RUR_METHOD(set_effectDistance)
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    DO2RUR_METHOD(get_useGraphicAlpha)
    void set_useGraphicAlpha(bool value);
    DO2RUR_METHOD(set_useGraphicAlpha)

    // The range [start, end) becomes the shifted, tinted copies; the sources follow at the end.
    void AppendShadowCopies(ScratchList<UIVertex>* verts, Color32 color, std::int32_t start, std::int32_t end, float x, float y);
    void ApplyShadow(ScratchList<UIVertex>* verts, Color32 color, std::int32_t start, std::int32_t end, float x, float y)
    {
        AppendShadowCopies(verts, color, start, end, x, y);
    }
    using MeshEffectBase::ModifyMesh;
    void ModifyMesh(VertexHelper* vh) override;

    DO2RUR_FIELD(Private, Color, m_EffectColor)
    DO2RUR_FIELD(Private, Vector2, m_EffectDistance)
    DO2RUR_FIELD(Private, bool, m_UseGraphicAlpha)
    DO2RUR_END
};

class Outline : public Shadow
{
    DO2RUR_CLASS(Outline, Shadow)
public:
    using MeshEffectBase::ModifyMesh;
    // Four copies, at (+x, +y), (+x, -y), (-x, +y), (-x, -y), then the source.
    void ModifyMesh(VertexHelper* vh) override;
    DO2RUR_END
};

class PositionAsUV1 : public MeshEffectBase
{
    DO2RUR_CLASS(PositionAsUV1, MeshEffectBase)
public:
    using MeshEffectBase::ModifyMesh;
    void ModifyMesh(VertexHelper* vh) override;
    DO2RUR_END
};
}
