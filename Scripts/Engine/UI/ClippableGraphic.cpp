/*
 * Lets a graphic be clipped in two ways: by stencil bits in its material, and by a rectangle set
 * on its canvas renderer. Changes to the hierarchy, the enabled state or the masking flag set
 * m_RecomputeStencil and mark the material dirty; ModifyRenderMaterial then works out the depth
 * and takes a stencil material from the cache. RefreshParentRectMask keeps the graphic listed as a
 * target with the rect mask it is under, while CullByClipRect and ApplyClipRect take a rectangle
 * and a validity flag and act on the renderer.
 */
#include "Scripts/Engine/UI/ClippableGraphic.h"

#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Mask.h"
#include "Scripts/Engine/UI/RectMask2D.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <algorithm>

namespace ZizavEngine::UI
{
Rect RectFromCorners(const Vector3& corner0, const Vector3& corner2)
{
    return Rect {corner0.x, corner0.y, corner2.x - corner0.x, corner2.y - corner0.y};
}

bool RectsOverlap(Rect a, Rect b)
{
    return a.Overlaps(b, true);
}

void ClippableGraphic::Ctor()
{
    m_RecomputeStencil = true;
    m_MaskingEnabled = true;
    m_OnCullChanged = plat::do2rur::New<CullChangedEvent>();
    m_RootCorners = plat::do2rur::NewArray<Vector3>(4);
    Graphic::Ctor();
}

void ClippableGraphic::set_maskingEnabled(bool value)
{
    if (m_MaskingEnabled == value)
        return;
    // The flag must be set before the material is rebuilt, or ModifyRenderMaterial would go on
    // using the old depth.
    m_RecomputeStencil = true;
    m_MaskingEnabled = value;
    SetMaterialDirty();
}

Material* ClippableGraphic::ModifyRenderMaterial(Material* baseMaterial)
{
    if (m_RecomputeStencil)
    {
        Transform* own = get_transform();
        m_StencilDepth = m_MaskingEnabled ? MaskQuery::StencilDepth(own, MaskQuery::FindSortingRoot(own)) : 0;
        m_RecomputeStencil = false;
    }
    // A graphic with an active mask of its own leaves the stencil to that mask, whose mask pass
    // tests the enclosing bits too.
    Mask* mask = GetComponent<Mask>();
    if (m_StencilDepth > 0 && (!ZizavEngine::Object::op_Implicit(mask) || !mask->IsActive()))
    {
        // One bit for each enclosing mask: depth 3 gives (1 << 3) - 1 = 7. The limit of 31 keeps
        // the shift within 32 bits and the result positive.
        const std::int32_t bits = std::int32_t((1u << std::min(m_StencilDepth, 31)) - 1);
        Material* held = StencilMaterialCache::Acquire(baseMaterial, bits, StencilMaterialCache::kOpKeep, StencilMaterialCache::kCompareEqual,
            StencilMaterialCache::kColorMaskAll, bits, 0);
        // The new material is acquired before the old one is released, so if both are the same
        // cached material it stays held throughout.
        StencilMaterialCache::Release(m_StencilMaterial);
        m_StencilMaterial = held;
        return m_StencilMaterial;
    }
    return baseMaterial;
}

void ClippableGraphic::RefreshMasking()
{
    m_RecomputeStencil = true;
    SetMaterialDirty();
}

void ClippableGraphic::CullByClipRect(Rect clipRect, bool validRect)
{
    // An invalid clip rectangle culls the graphic here, whereas ApplyClipRect turns clipping off
    // for one.
    SetCullState(!validRect || !RectsOverlap(clipRect, RectInRootCanvas()));
}

void ClippableGraphic::ApplyClipRect(Rect clipRect, bool validRect)
{
    plat::do2rur::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (validRect)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

void ClippableGraphic::SetCullState(bool cull)
{
    plat::do2rur::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (renderer->get_cull() == cull)
        return;
    // Set before the event and the hook run, so a listener that asks the renderer sees the new
    // state.
    renderer->set_cull(cull);
    UISystemProfilerApi::AddMarker(System::String::New("MaskableGraphic.cullingChanged"), this);
    if (m_OnCullChanged != nullptr)
        m_OnCullChanged->Invoke(cull);
    OnCullStateChanged();
}

Rect ClippableGraphic::RectInRootCanvas()
{
    plat::do2rur::Ref<RectTransform>(get_rectTransform())->GetWorldCorners(m_RootCorners);
    if (Canvas* c = get_canvas(); ZizavEngine::Object::op_Implicit(c))
    {
        // Moves the corners from world space into the root canvas's space. Without a canvas they
        // stay in world space.
        const Matrix4x4 toRoot = plat::do2rur::Ref<Canvas>(c->get_rootCanvas())->get_transform()->get_worldToLocalMatrix();
        for (std::int32_t i = 0; i < 4; ++i)
            (*m_RootCorners)[i] = Matrix4x4Math::MultiplyPoint(toRoot, (*m_RootCorners)[i]);
    }
    // Corners 0 and 2 lie diagonally opposite, so the two of them give position and size.
    return RectFromCorners((*m_RootCorners)[0], (*m_RootCorners)[2]);
}

void ClippableGraphic::RefreshParentRectMask()
{
    RectMask2D* next = m_MaskingEnabled && IsActive() ? MaskQuery::FindRectMaskFor(this) : nullptr;
    // next->IsActive() is reached only when next equals the live m_ParentRectMask, so a null next
    // is never called.
    if (ZizavEngine::Object::op_Implicit(m_ParentRectMask) && (next != m_ParentRectMask || !next->IsActive()))
    {
        m_ParentRectMask->RemoveClipTarget(this);
        // The old mask no longer decides about this graphic, so a cull it left behind is lifted.
        SetCullState(false);
    }
    if (ZizavEngine::Object::op_Implicit(next) && next->IsActive())
        next->AddClipTarget(this);
    m_ParentRectMask = next;
}

void ClippableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_RecomputeStencil = true;
    RefreshParentRectMask();
    SetMaterialDirty();
    if (ZizavEngine::Object::op_Implicit(GetComponent<Mask>()))
        MaskQuery::NotifyMaskTargets(this);
}

void ClippableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_RecomputeStencil = true;
    SetMaterialDirty();
    RefreshParentRectMask();
    StencilMaterialCache::Release(m_StencilMaterial);
    // Cleared so that a later release can't give up the same material twice.
    m_StencilMaterial = nullptr;
    if (ZizavEngine::Object::op_Implicit(GetComponent<Mask>()))
        MaskQuery::NotifyMaskTargets(this);
}

void ClippableGraphic::OnParentMaskChanged() {}

void ClippableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    // A disabled graphic skips this work, as OnEnable does all of it again.
    if (!get_isActiveAndEnabled())
        return;
    m_RecomputeStencil = true;
    RefreshParentRectMask();
    SetMaterialDirty();
}

void ClippableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_RecomputeStencil = true;
    RefreshParentRectMask();
    SetMaterialDirty();
}
}
