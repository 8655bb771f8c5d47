#pragma once

#include <cstdint>

#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/IMeshModifier.h"
#include "Scripts/Engine/UI/MaskTargets.h"
#include "Scripts/Engine/ZizavEvent.h"

// The graphic that takes part in masking: it registers with the nearest enabled rectangular mask
// above it, which clips and culls it once a frame.
namespace ZizavEngine::UI
{
class RectMask2D;

class ClippableGraphic : public Graphic, public IClipTarget, public IMaskTarget, public IRenderMaterialModifier
{
    DO2RUR_CLASS(ClippableGraphic, Graphic)
public:
    using CullChangedEvent = Events::ZizavEvent<bool>;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    CullChangedEvent* get_onCullChanged() { return m_OnCullChanged; }
    DO2RUR_METHOD(get_onCullChanged)
    void set_onCullChanged(CullChangedEvent* value) { m_OnCullChanged = value; }
    DO2RUR_METHOD(set_onCullChanged)
    bool get_maskingEnabled() { return m_MaskingEnabled; }
    DO2RUR_METHOD(get_maskingEnabled)
    void set_maskingEnabled(bool value);
    DO2RUR_METHOD(set_maskingEnabled)

    Material* ModifyRenderMaterial(Material* baseMaterial) override;
    // Culled when the rectangle is invalid or does not overlap the graphic (sharing an edge is
    // no overlap).
    void CullByClipRect(Rect clipRect, bool validRect) override;
    void ApplyClipRect(Rect clipRect, bool validRect) override;
    // Obsolete: "Not used anymore."
    virtual void OnParentMaskChanged();
    DO2RUR_METHOD(OnParentMaskChanged)
    void RefreshClipping() override { RefreshParentRectMask(); }
    void RefreshMasking() override;
    GameObject* get_gameObject() override { return Component::get_gameObject(); }
    RectTransform* get_rectTransform() override { return Graphic::get_rectTransform(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    RectMask2D* ParentRectMask() { return m_ParentRectMask; }
    Material* StencilMaterial() { return m_StencilMaterial; }
    std::int32_t StencilDepth() { return m_StencilDepth; }

    DO2RUR_FIELD(Private | NotSerialized, bool, m_RecomputeStencil)
    DO2RUR_FIELD(Private | NotSerialized, Material*, m_StencilMaterial)
    DO2RUR_FIELD(Private | NotSerialized, RectMask2D*, m_ParentRectMask)
    DO2RUR_FIELD(Private, bool, m_MaskingEnabled)
    DO2RUR_FIELD(Private, CullChangedEvent*, m_OnCullChanged)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_StencilDepth)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<Vector3>*, m_RootCorners)
    DO2RUR_END

private:
    void RefreshParentRectMask();
    void SetCullState(bool cull);
    Rect RectInRootCanvas();
};

// The rectangle of corner 0 to corner 2, negative sizes allowed; overlap is strict on both axes
// with negative sizes turned round.
Rect RectFromCorners(const Vector3& corner0, const Vector3& corner2);
bool RectsOverlap(Rect a, Rect b);
}
