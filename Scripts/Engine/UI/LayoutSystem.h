/*
 * Declares the contract between components that report sizes, components that apply them, and the
 * pass that runs both in order. ILayoutProperties is the reporting side and ILayoutDriver the
 * applying side, with two marker interfaces that tell the rebuild how a driver relates to its
 * rect. LayoutQuery is how a driver can read the merged reports of a rect. LayoutRebuildPass
 * carries one root through the canvas registry and returns to a pool afterwards. LayoutElement is
 * a reporter whose values are set by hand, and changing one queues a rebuild.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
class RectTransform;
}

// The layout system: what components report and drive, the queries that combine the reports of
// one rect transform by priority, and the deferred rebuild of a layout root.
namespace ZizavEngine::UI
{
// The rebuild calls a Calculate method before the getters of that axis are needed, with the
// children's inputs already calculated. A getter returns a negative value to say it has no
// opinion, which lets a component of lower priority decide.
class ILayoutProperties
{
    DO2RUR_INTERFACE(ILayoutProperties)
public:
    virtual void CalculateHorizontalInput() = 0;
    DO2RUR_METHOD(CalculateHorizontalInput)
    virtual void CalculateVerticalInput() = 0;
    DO2RUR_METHOD(CalculateVerticalInput)
    virtual float get_minWidth() = 0;
    DO2RUR_METHOD(get_minWidth)
    virtual float get_preferredWidth() = 0;
    DO2RUR_METHOD(get_preferredWidth)
    virtual float get_flexibleWidth() = 0;
    DO2RUR_METHOD(get_flexibleWidth)
    virtual float get_minHeight() = 0;
    DO2RUR_METHOD(get_minHeight)
    virtual float get_preferredHeight() = 0;
    DO2RUR_METHOD(get_preferredHeight)
    virtual float get_flexibleHeight() = 0;
    DO2RUR_METHOD(get_flexibleHeight)
    virtual std::int32_t get_layoutPriority() = 0;
    DO2RUR_METHOD(get_layoutPriority)
    DO2RUR_END
};

// Called after the inputs of the same axis are calculated, horizontal before vertical. The descent
// stops at a rect without a driver that counts, so drivers further down are not reached from that
// root.
class ILayoutDriver
{
    DO2RUR_INTERFACE(ILayoutDriver)
public:
    virtual void ApplyHorizontalLayout() = 0;
    DO2RUR_METHOD(ApplyHorizontalLayout)
    virtual void ApplyVerticalLayout() = 0;
    DO2RUR_METHOD(ApplyVerticalLayout)
    DO2RUR_END
};

// Drives its own rect transform.
class ILayoutSelfDriver : public ILayoutDriver
{
    // Adds no methods; the control walk detects it with a dynamic_cast and runs such drivers ahead
    // of the others on the same rect.
    DO2RUR_INTERFACE(ILayoutSelfDriver)
    DO2RUR_END
};

// Drives its children.
class ILayoutGroupDriver : public ILayoutDriver
{
    // An active implementer lets MarkLayoutForRebuild climb past its rect to a higher root.
    DO2RUR_INTERFACE(ILayoutGroupDriver)
    DO2RUR_END
};

// LayoutQuery and LayoutRebuildPass do not consult this flag, so it takes effect only where the
// code that places the children honours it.
class ILayoutExclusion
{
    DO2RUR_INTERFACE(ILayoutExclusion)
public:
    virtual bool get_excludeFromLayout() = 0;
    DO2RUR_METHOD(get_excludeFromLayout)
    DO2RUR_END
};

// Holds no state: each call walks the rect's components again, so repeated queries in a loop have
// a real cost. Selector is a plain function pointer, so a lambda passed for it cannot capture
// anything.
struct LayoutQuery
{
    using Selector = float (*)(ILayoutProperties*);
    // The value of the highest priority that sets one (a negative value sets none), the larger
    // on a tie; the default when none sets it, 0 for no rect.
    static float GetLayoutProperty(RectTransform* rect, Selector selector, float defaultValue, System::Object*& source);
    // For callers that do not need to know which component supplied the value.
    static float GetLayoutProperty(RectTransform* rect, Selector selector, float defaultValue)
    {
        System::Object* source = nullptr;
        return GetLayoutProperty(rect, selector, defaultValue, source);
    }
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // In the three axis forms 0 selects width and any other value selects height.
    static float GetMinSize(RectTransform* rect, std::int32_t axis) { return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect); }
    static float GetPreferredSize(RectTransform* rect, std::int32_t axis) { return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect); }
    static float GetFlexibleSize(RectTransform* rect, std::int32_t axis) { return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect); }
};

// One pending rebuild of one root. Its life runs from TakePass through Initialize and Rebuild to
// GivePass, which resets it for the next user, so no reference to a pass should be kept after it
// completes.
class LayoutRebuildPass : public System::Object, public ICanvasRebuildTarget
{
    DO2RUR_CLASS(LayoutRebuildPass, System::Object)
public:
    // Queues the topmost root of an unbroken chain of active layout groups above the rect, or
    // the rect itself when it drives its own layout.
    static void MarkLayoutForRebuild(RectTransform* rect);
    DO2RUR_METHOD(MarkLayoutForRebuild)
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    DO2RUR_METHOD(MarkLayoutRootForRebuild)
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    DO2RUR_METHOD(ForceRebuildLayoutImmediate)
    static void OnDrivenPropertiesReapplied(RectTransform* driven);
    DO2RUR_METHOD(OnDrivenPropertiesReapplied)

    void Initialize(RectTransform* controller);
    void Reset();
    // Layout stage only: horizontal input, horizontal layout, vertical input, vertical layout.
    void Rebuild(CanvasUpdateStage executing) override;
    Transform* get_transform() override;
    bool IsDestroyed() override;
    void LayoutPassComplete() override;
    // Layout work is finished by LayoutPassComplete, which has already given the pass back to the
    // pool; returning it here too would pool it twice.
    void GraphicPassComplete() override {}
    std::int32_t GetHashCode() override { return m_CachedHash; }
    // Two separate passes for the same root are equal because both carry that root's hash. This
    // must stay in step with GetHashCode and with the duplicate search in
    // MarkLayoutRootForRebuild.
    bool Equals(System::Object* obj) override { return obj != nullptr && obj->GetHashCode() == m_CachedHash; }
    System::String* ToString() override;

    // Null while the pass waits in the pool, and the hash is then 0.
    DO2RUR_FIELD(Private, RectTransform*, m_Root)
    DO2RUR_FIELD(Private, std::int32_t, m_CachedHash)
    DO2RUR_END

    static System::Collections::Generic::List<System::Object*>* s_PassPool;

private:
    // TakePass and MarkLayoutForRebuild call this first, since either may be the first use of the
    // class.
    static void InitializeStatics();
    static LayoutRebuildPass* TakePass();
    static void GivePass(LayoutRebuildPass* pass);
};

// Overrides the sizes and the priority of its object, or leaves it out of its parent's layout.
class LayoutElement : public EventSystems::UIComponentBase, public ILayoutProperties, public ILayoutExclusion
{
    DO2RUR_CLASS(LayoutElement, EventSystems::UIComponentBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool get_excludeFromLayout() override { return m_ExcludeFromLayout; }
    void set_excludeFromLayout(bool value);
    DO2RUR_METHOD(set_excludeFromLayout)
    void CalculateHorizontalInput() override {}
    // Nothing to calculate on either axis: the getters return the stored fields directly.
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    DO2RUR_METHOD(set_minWidth)
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    DO2RUR_METHOD(set_minHeight)
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    DO2RUR_METHOD(set_preferredWidth)
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    DO2RUR_METHOD(set_preferredHeight)
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    DO2RUR_METHOD(set_flexibleWidth)
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    DO2RUR_METHOD(set_flexibleHeight)
    std::int32_t get_layoutPriority() override { return m_LayoutPriority; }
    void set_layoutPriority(std::int32_t value);
    DO2RUR_METHOD(set_layoutPriority)
    void OnEnable() override;
    void OnDisable() override;
    // The two parent callbacks work as a pair: the one before the move marks the layout being
    // left, and this one marks the layout being joined.
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    // Animation can write the fields without going through the setters, so the rebuild is
    // requested here.
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    // Unlike the sizes, this flag has no unset state, and Ctor does not assign it.
    DO2RUR_FIELD(Private, bool, m_ExcludeFromLayout)
    DO2RUR_FIELD(Private, float, m_MinWidth)
    DO2RUR_FIELD(Private, float, m_MinHeight)
    DO2RUR_FIELD(Private, float, m_PreferredWidth)
    DO2RUR_FIELD(Private, float, m_PreferredHeight)
    DO2RUR_FIELD(Private, float, m_FlexibleWidth)
    DO2RUR_FIELD(Private, float, m_FlexibleHeight)
    DO2RUR_FIELD(Private, std::int32_t, m_LayoutPriority)
    DO2RUR_END

private:
    // Does nothing while the element is inactive; OnEnable marks the layout when it becomes active
    // again.
    void SetDirty();
};
}
