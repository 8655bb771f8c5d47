#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/ClipRegionRegistry.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/modules/UIModule.h"

// A rectangular mask: once a frame it intersects its rectangle with those of the rectangular
// masks above it, hands the result to its graphics' canvas renderers and culls the graphics
// that lie wholly outside it; no stencil.
namespace ZizavEngine::UI
{
class IClipTarget;

// A rect transform's rectangle in a canvas's local space.
class RectCornerClipper : public System::Object
{
    DO2RUR_CLASS(RectCornerClipper, System::Object)
public:
    void Ctor();
    Rect GetCanvasRect(RectTransform* t, Canvas* c);

    DO2RUR_FIELD(Private, plat::do2rur::Array<Vector3>*, m_WorldCorners)
    DO2RUR_FIELD(Private, plat::do2rur::Array<Vector3>*, m_CanvasCorners)
    DO2RUR_END
};

class RectMask2D : public EventSystems::UIComponentBase, public IClipRegion, public IRaycastFilter
{
    DO2RUR_CLASS(RectMask2D, EventSystems::UIComponentBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)
    Rect get_canvasRect();
    DO2RUR_METHOD(get_canvasRect)
    void AddClipTarget(IClipTarget* target);
    DO2RUR_METHOD(AddClipTarget)
    void RemoveClipTarget(IClipTarget* target);
    DO2RUR_METHOD(RemoveClipTarget)
    bool IsRaycastAllowed(Vector2 sp, Camera* eventCamera) override;
    void ApplyClipping() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    std::int32_t ClipTargetCount() { return m_ClipTargets->get_Count(); }

    DO2RUR_FIELD(Private | NotSerialized, RectCornerClipper*, m_CornerClipper)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_CachedRectTransform)
    DO2RUR_FIELD(Private | NotSerialized, Collections::IndexedSet<System::Object*>*, m_ClipTargets)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_RecomputeClipRegions)
    DO2RUR_FIELD(Private | NotSerialized, System::Collections::Generic::List<System::Object*>*, m_ClipRegions)
    DO2RUR_FIELD(Private | NotSerialized, Rect, m_LastClipRect)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_ForceClip)
    DO2RUR_FIELD(Private | NotSerialized, Canvas*, m_CachedCanvas)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<Vector3>*, m_RootCorners)
    DO2RUR_END

private:
    Canvas* get_outerCanvas();
    Rect RectInRootCanvas();
};

// The masks' walks over the hierarchy.
struct MaskQuery
{
    // Every clip target below the component's object (not on it) re-resolves its mask.
    static void NotifyClipTargets(Component* c);
    static bool IsAncestorOrSelf(Transform* ancestor, Transform* t);
    // The nearest enabled rectangular mask above the target, unless a canvas sorting on its
    // own lies between them.
    static RectMask2D* FindRectMaskFor(IClipTarget* target);
    // The contributing masks of m, outermost first, m last.
    static void CollectRectMasks(RectMask2D* m, System::Collections::Generic::List<System::Object*>* out);
    // Every mask target below the component's object (not on it) recomputes its stencil.
    static void NotifyMaskTargets(Component* c);
    // The nearest canvas that sorts on its own, else the outermost canvas; null for none.
    static Transform* FindSortingRoot(Transform* t);
    // The active masks above t (its own object excluded), up to and with stop.
    static std::int32_t StencilDepth(Transform* t, Transform* stop);
};
}
