/*
 * Clips and culls the targets registered with a rectangular mask to the area that it and the masks
 * above it have in common. Hierarchy changes and target changes only set flags; ApplyClipping
 * later collects the enclosing masks, intersects their canvas rectangles and passes the result to
 * the targets. The last rectangle sent is kept, so an unchanged one is sent again only when a
 * change of targets forces it. MaskQuery supplies the hierarchy searches, in which a canvas with
 * its own sorting cuts off the masks above it.
 */
#include "Scripts/Engine/UI/RectMask2D.h"

#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/ClippableGraphic.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
namespace
{
using ObjectList = System::Collections::Generic::List<System::Object*>;

// The callers read the array as running from the nearest object upwards: the first entry is the
// closest, the last the outermost.
template<class T>
plat::do2rur::Array<Component*>* InParents(Component* c)
{
    return plat::do2rur::Ref<GameObject>(c->get_gameObject())->GetComponentsInParent(SystemTypeOfClass(T::StaticClass()), false);
}

// A canvas sorting on its own, of the given canvases, that does not hold the transform.
bool SortingCanvasBetween(plat::do2rur::Array<Component*>* canvases, Transform* t)
{
    // A null array starts the loop at -1, so it does not run and the answer is false.
    for (std::int32_t i = canvases != nullptr ? canvases->Length() - 1 : -1; i >= 0; --i)
    {
        auto* canvas = static_cast<Canvas*>((*canvases)[i]);
        // The canvases and t are both taken from above one element, so a canvas that is not t or
        // above it must lie below t, between it and the element. A canvas on t's own object counts
        // as holding it.
        if (canvas->get_overrideSorting() && !MaskQuery::IsAncestorOrSelf(canvas->get_transform(), t))
            return true;
    }
    return false;
}
}

void RectCornerClipper::Ctor()
{
    m_WorldCorners = plat::do2rur::NewArray<Vector3>(4);
    m_CanvasCorners = plat::do2rur::NewArray<Vector3>(4);
}

// Converts the world corners into the canvas's local space, so that masks under the same canvas
// can be intersected directly. Without a canvas the result is an empty rectangle. The corner
// arrays are overwritten on each call that finds a canvas.
Rect RectCornerClipper::GetCanvasRect(RectTransform* t, Canvas* c)
{
    if (!ZizavEngine::Object::op_Implicit(c))
        return Rect {0, 0, 0, 0};
    plat::do2rur::Ref<RectTransform>(t)->GetWorldCorners(m_WorldCorners);
    Transform* canvasTransform = c->get_transform();
    for (std::int32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = canvasTransform->InverseTransformPoint((*m_WorldCorners)[i]);
    // Corners 0 and 2 are diagonally opposite, so these two are enough to span the rectangle.
    return RectFromCorners((*m_CanvasCorners)[0], (*m_CanvasCorners)[2]);
}

void RectMask2D::Ctor()
{
    m_CornerClipper = plat::do2rur::New<RectCornerClipper>();
    m_ClipTargets = plat::do2rur::New<Collections::IndexedSet<System::Object*>>();
    m_ClipRegions = plat::do2rur::New<ObjectList>();
    m_RootCorners = plat::do2rur::NewArray<Vector3>(4);
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_CachedRectTransform == nullptr)
        m_CachedRectTransform = GetComponent<RectTransform>();
    return m_CachedRectTransform;
}

Canvas* RectMask2D::get_outerCanvas()
{
    // Searched again whenever the cached canvas tests false; OnCanvasHierarchyChanged clears it
    // for that purpose.
    if (!ZizavEngine::Object::op_Implicit(m_CachedCanvas))
    {
        auto* canvases = InParents<Canvas>(this);
        m_CachedCanvas = canvases != nullptr && canvases->Length() > 0 ? static_cast<Canvas*>((*canvases)[canvases->Length() - 1]) : nullptr;
    }
    return m_CachedCanvas;
}

Rect RectMask2D::get_canvasRect()
{
    return m_CornerClipper->GetCanvasRect(get_rectTransform(), get_outerCanvas());
}

void RectMask2D::AddClipTarget(IClipTarget* target)
{
    if (target == nullptr)
        return;
    m_RecomputeClipRegions = true;
    // Entries are kept as plain objects and cast back to IClipTarget in ApplyClipping. Adding a
    // target twice leaves one entry.
    m_ClipTargets->AddUnique(dynamic_cast<System::Object*>(target));
    // A new target has not received the current rectangle, so the next pass must send it even if
    // it equals the last one.
    m_ForceClip = true;
}

void RectMask2D::RemoveClipTarget(IClipTarget* target)
{
    if (target == nullptr)
        return;
    m_RecomputeClipRegions = true;
    // The clip is lifted before the target leaves the set, as later passes no longer reach it.
    target->ApplyClipRect(Rect {0, 0, 0, 0}, false);
    m_ClipTargets->Remove(dynamic_cast<System::Object*>(target));
    m_ForceClip = true;
}

bool RectMask2D::IsRaycastAllowed(Vector2 sp, Camera* eventCamera)
{
    // A mask that is disabled or inactive blocks no raycast.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Rect RectMask2D::RectInRootCanvas()
{
    plat::do2rur::Ref<RectTransform>(get_rectTransform())->GetWorldCorners(m_RootCorners);
    // Without a canvas the corners stay in world space; ApplyClipping returns before calling this
    // in that case.
    if (Canvas* outer = get_outerCanvas(); outer != nullptr)
    {
        Transform* root = plat::do2rur::Ref<Canvas>(outer->get_rootCanvas())->get_transform();
        for (std::int32_t i = 0; i < 4; ++i)
            (*m_RootCorners)[i] = root->InverseTransformPoint((*m_RootCorners)[i]);
    }
    return RectFromCorners((*m_RootCorners)[0], (*m_RootCorners)[2]);
}

void RectMask2D::ApplyClipping()
{
    Canvas* outer = get_outerCanvas();
    if (outer == nullptr)
        return;
    if (m_RecomputeClipRegions)
    {
        MaskQuery::CollectRectMasks(this, m_ClipRegions);
        m_RecomputeClipRegions = false;
    }
    bool validRect = true;
    const Rect clipRect = ClipMath::IntersectClipRects(m_ClipRegions, validRect);
    const RenderMode mode = plat::do2rur::Ref<Canvas>(outer->get_rootCanvas())->get_renderMode();
    // Only the two screen-space modes can cull the whole mask, when the shared clip area misses
    // the mask's own rectangle. In other render modes the targets are tested against the clip
    // rectangle itself.
    const bool maskIsCulled = (mode == RenderMode::ScreenSpaceOverlay || mode == RenderMode::ScreenSpaceCamera) && !RectsOverlap(clipRect, RectInRootCanvas());
    const bool clipRectChanged = clipRect.m_XMin != m_LastClipRect.m_XMin || clipRect.m_YMin != m_LastClipRect.m_YMin || clipRect.m_Width != m_LastClipRect.m_Width ||
                                 clipRect.m_Height != m_LastClipRect.m_Height;
    const bool forceClip = m_ForceClip;
    for (std::int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
    {
        System::Object* entry = m_ClipTargets->get_Item(i);
        auto* target = dynamic_cast<IClipTarget*>(entry);
        // This goes before the cull step because the skip below would otherwise keep a forced
        // rectangle from a graphic that has not moved.
        if (clipRectChanged || forceClip)
            target->ApplyClipRect(clipRect, validRect);
        // A graphic that stayed put under an unchanged rectangle keeps its cull state.
        if (auto* graphic = dynamic_cast<ClippableGraphic*>(entry);
            graphic != nullptr && !clipRectChanged && !plat::do2rur::Ref<CanvasRenderer>(graphic->get_canvasRenderer())->get_hasMoved())
            continue;
        // A culled mask hands its targets an empty rectangle marked invalid, in place of the one
        // sent to ApplyClipRect.
        if (maskIsCulled)
            target->CullByClipRect(Rect {0, 0, 0, 0}, false);
        else
            target->CullByClipRect(clipRect, validRect);
    }
    m_LastClipRect = clipRect;
    m_ForceClip = false;
}

void RectMask2D::OnEnable()
{
    UIComponentBase::OnEnable();
    // Enclosing masks may have changed while this one was disabled, and OnDisable emptied the
    // list, so it is collected again at the next pass.
    m_RecomputeClipRegions = true;
    ClipRegionRegistry::Register(this);
    MaskQuery::NotifyClipTargets(this);
}

void RectMask2D::OnDisable()
{
    UIComponentBase::OnDisable();
    m_ClipTargets->Clear();
    m_ClipRegions->Clear();
    ClipRegionRegistry::Unregister(this);
    // Targets are told last, once this mask has dropped its lists and its registration.
    MaskQuery::NotifyClipTargets(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIComponentBase::OnTransformParentChanged();
    m_RecomputeClipRegions = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    // Cleared before the base call, so anything that asks for the canvas from there on searches
    // again.
    m_CachedCanvas = nullptr;
    UIComponentBase::OnCanvasHierarchyChanged();
    // A canvas that starts or stops sorting on its own changes which enclosing masks count.
    m_RecomputeClipRegions = true;
}

// Intersects the canvas rectangles of the listed masks. An empty list or an area without width or
// height gives a zero rectangle and validRect false. Spans 0-100 and 60-200 leave 60-100, width
// 40; spans 0-100 and 100-200 only touch, leave width 0 and count as invalid.
Rect ClipMath::IntersectClipRects(ObjectList* rectMaskParents, bool& validRect)
{
    if (rectMaskParents->Count() == 0)
    {
        validRect = false;
        return Rect {0, 0, 0, 0};
    }
    Rect current = static_cast<RectMask2D*>((*rectMaskParents)[0])->get_canvasRect();
    for (std::int32_t i = 0; i < rectMaskParents->Count(); ++i)
        current = IntersectRects(current, static_cast<RectMask2D*>((*rectMaskParents)[i])->get_canvasRect());
    if (current.m_Width <= 0 || current.m_Height <= 0)
    {
        validRect = false;
        return Rect {0, 0, 0, 0};
    }
    validRect = true;
    // The size is worked out as maximum minus minimum, which in float arithmetic can differ from
    // m_Width in the last bits. ApplyClipping compares rectangles exactly, so the form of this sum
    // matters.
    return Rect {current.m_XMin, current.m_YMin, (current.m_XMin + current.m_Width) - current.m_XMin, (current.m_YMin + current.m_Height) - current.m_YMin};
}

void MaskQuery::NotifyClipTargets(Component* c)
{
    GameObject* own = c->get_gameObject();
    auto* components = plat::do2rur::Ref<GameObject>(own)->GetComponentsInChildren(SystemTypeOfClass(Component::StaticClass()), false);
    for (std::int32_t i = 0; components != nullptr && i < components->Length(); ++i)
    {
        Component* entry = (*components)[i];
        // Components on the mask's own object are left out, in line with FindRectMaskFor, which
        // does not let a mask clip its own object.
        if (!ZizavEngine::Object::op_Implicit(entry) || entry->get_gameObject() == own)
            continue;
        if (auto* target = dynamic_cast<IClipTarget*>(static_cast<System::Object*>(entry)))
            target->RefreshClipping();
    }
}

bool MaskQuery::IsAncestorOrSelf(Transform* ancestor, Transform* t)
{
    // The walk starts at t itself and ends above the root, so a null t or a null ancestor gives
    // false.
    for (Transform* walk = t; walk != nullptr; walk = walk->get_parent())
        if (walk == ancestor)
            return true;
    return false;
}

RectMask2D* MaskQuery::FindRectMaskFor(IClipTarget* target)
{
    RectTransform* rect = target->get_rectTransform();
    auto* masks = InParents<RectMask2D>(rect);
    for (std::int32_t i = 0; masks != nullptr && i < masks->Length(); ++i)
    {
        auto* mask = static_cast<RectMask2D*>((*masks)[i]);
        if (mask->get_gameObject() == target->get_gameObject() || !mask->get_isActiveAndEnabled())
            continue;
        // Testing the nearest usable mask is enough: a sorting canvas below it is also below every
        // mask further up, so the answer is null and not a more distant mask.
        if (SortingCanvasBetween(InParents<Canvas>(rect), mask->get_transform()))
            return nullptr;
        return mask;
    }
    return nullptr;
}

void MaskQuery::CollectRectMasks(RectMask2D* m, ObjectList* out)
{
    // Emptied first, so an early return leaves no old masks and IntersectClipRects then reports an
    // invalid rectangle.
    out->Clear();
    auto* masks = InParents<RectMask2D>(m);
    if (masks == nullptr || masks->Length() == 0)
        return;
    auto* canvases = InParents<Canvas>(m);
    // Runs backwards to list the outermost mask first: an array of inner, outer is stored as
    // outer, inner. Inactive masks, and those cut off from m by a sorting canvas, are skipped one
    // by one.
    for (std::int32_t i = masks->Length() - 1; i >= 0; --i)
    {
        auto* mask = static_cast<RectMask2D*>((*masks)[i]);
        if (!mask->IsActive() || SortingCanvasBetween(canvases, mask->get_transform()))
            continue;
        out->Add(mask);
    }
}
}
