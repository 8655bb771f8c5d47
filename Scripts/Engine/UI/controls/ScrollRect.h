/*
 * Declares a scroll view that joins three systems: it receives pointer drag and scroll events, is
 * rebuilt with the canvas, and acts as a layout driver while reporting no sizes of its own. The
 * scrollbar listeners and the public normalized setters all end in the one virtual
 * SetNormalizedPosition, where axis 0 is horizontal and axis 1 vertical. Fields without the
 * NotSerialized mark hold the settings; those with it hold working state such as the drag, the
 * bounds, the velocity and the listener objects.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/ZizavEvent.h"

// Moves a content rect inside a viewport by dragging, the scroll wheel, inertia after release and
// two optional scrollbars; keeps the content covering the view elastically or by a hard clamp,
// and shows, hides or makes room for the scrollbars.
namespace ZizavEngine::UI
{
// This header only stores and passes pointers to a scrollbar, so the declaration is enough; a
// source file that calls into one needs the full class.
class Scrollbar;

// The numbers are fixed because m_MovementType is not marked NotSerialized: renumbering would
// change what stored data means.
enum class ScrollMovement : std::int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

// Chosen for each bar on its own, through separate horizontal and vertical fields. These numbers
// are stored as well, so new modes belong at the end.
enum class ScrollbarVisibilityMode : std::int32_t
{
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndExpandViewport = 2,
};

// A named class for the event with one Vector2 argument, so that a field and the runtime
// registration can refer to it by name. It adds no members to its base.
class ScrollRectEvent : public Events::ZizavEvent<Vector2>
{
    DO2RUR_CLASS(ScrollRectEvent, Events::ZizavEvent<Vector2>)
    DO2RUR_END
};

// UIComponentBase is the one base class named to the runtime; the others are interfaces whose
// methods are overridden further down. Adding an interface here means adding its overrides there.
class ScrollRect : public EventSystems::UIComponentBase,
                   public EventSystems::IInitializePotentialDragReceiver,
                   public EventSystems::IBeginDragReceiver,
                   public EventSystems::IEndDragReceiver,
                   public EventSystems::IDragReceiver,
                   public EventSystems::IScrollReceiver,
                   public ICanvasRebuildTarget,
                   public ILayoutProperties,
                   public ILayoutGroupDriver
{
    DO2RUR_CLASS(ScrollRect, EventSystems::UIComponentBase)
public:
    using PositionListener = Events::ZizavAction<float>;

    // The fields below are declared without initial values, so a default that differs from the
    // runtime's own has to be set in Ctor.
    void Ctor();
    DO2RUR_METHOD(Ctor)

    RectTransform* get_content() { return m_Content; }
    DO2RUR_METHOD(get_content)
    void set_content(RectTransform* value) { m_Content = value; }
    // The setter stores the pointer and does nothing else. m_Velocity keeps its value, so a caller
    // that wants the new content to start at rest also calls StopMovement.
    DO2RUR_METHOD(set_content)
    bool get_horizontal() { return m_Horizontal; }
    DO2RUR_METHOD(get_horizontal)
    void set_horizontal(bool value) { m_Horizontal = value; }
    DO2RUR_METHOD(set_horizontal)
    bool get_vertical() { return m_Vertical; }
    DO2RUR_METHOD(get_vertical)
    void set_vertical(bool value) { m_Vertical = value; }
    // Changing either axis flag requests no rebuild by itself; the new value counts from the next
    // time the field is read.
    DO2RUR_METHOD(set_vertical)
    ScrollMovement get_movementType() { return m_MovementType; }
    DO2RUR_METHOD(get_movementType)
    void set_movementType(ScrollMovement value) { m_MovementType = value; }
    DO2RUR_METHOD(set_movementType)
    float get_elasticity() { return m_Elasticity; }
    DO2RUR_METHOD(get_elasticity)
    void set_elasticity(float value) { m_Elasticity = value; }
    // Elasticity, deceleration rate and scroll sensitivity are stored exactly as given, with no
    // range check, so a sensible range is up to the caller.
    DO2RUR_METHOD(set_elasticity)
    bool get_inertia() { return m_Inertia; }
    DO2RUR_METHOD(get_inertia)
    void set_inertia(bool value) { m_Inertia = value; }
    DO2RUR_METHOD(set_inertia)
    float get_decelerationRate() { return m_DecelerationRate; }
    DO2RUR_METHOD(get_decelerationRate)
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    DO2RUR_METHOD(set_decelerationRate)
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    DO2RUR_METHOD(get_scrollSensitivity)
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    DO2RUR_METHOD(set_scrollSensitivity)
    RectTransform* get_viewport() { return m_Viewport; }
    // The getter returns the assigned reference as it stands, null included. get_viewRect is a
    // separate method and need not return the same rect.
    DO2RUR_METHOD(get_viewport)
    void set_viewport(RectTransform* value);
    // Unlike the one-line setters, those for the viewport, the scrollbars, their visibility and
    // their spacing have their bodies in the source file. Code that writes the fields directly
    // passes over whatever these do besides storing.
    DO2RUR_METHOD(set_viewport)
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    DO2RUR_METHOD(get_horizontalScrollbar)
    void set_horizontalScrollbar(Scrollbar* value);
    DO2RUR_METHOD(set_horizontalScrollbar)
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    DO2RUR_METHOD(get_verticalScrollbar)
    void set_verticalScrollbar(Scrollbar* value);
    DO2RUR_METHOD(set_verticalScrollbar)
    ScrollbarVisibilityMode get_horizontalScrollbarVisibility() { return m_HorizontalScrollbarVisibility; }
    DO2RUR_METHOD(get_horizontalScrollbarVisibility)
    void set_horizontalScrollbarVisibility(ScrollbarVisibilityMode value);
    DO2RUR_METHOD(set_horizontalScrollbarVisibility)
    ScrollbarVisibilityMode get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
    DO2RUR_METHOD(get_verticalScrollbarVisibility)
    void set_verticalScrollbarVisibility(ScrollbarVisibilityMode value);
    DO2RUR_METHOD(set_verticalScrollbarVisibility)
    float get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
    DO2RUR_METHOD(get_horizontalScrollbarSpacing)
    void set_horizontalScrollbarSpacing(float value);
    DO2RUR_METHOD(set_horizontalScrollbarSpacing)
    float get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
    DO2RUR_METHOD(get_verticalScrollbarSpacing)
    void set_verticalScrollbarSpacing(float value);
    DO2RUR_METHOD(set_verticalScrollbarSpacing)
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    // Replaces the whole event object: listeners added to the previous one are not carried over.
    DO2RUR_METHOD(set_onValueChanged)
    Vector2 get_velocity() { return m_Velocity; }
    DO2RUR_METHOD(get_velocity)
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // The velocity can be set from outside, but it is working state and is not stored with the
    // component.
    DO2RUR_METHOD(set_velocity)
    RectTransform* get_viewRect();
    DO2RUR_METHOD(get_viewRect)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)
    Vector2 get_normalizedPosition() { return Vector2 {get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()}; }
    DO2RUR_METHOD(get_normalizedPosition)
    void set_normalizedPosition(Vector2 value)
    {
        // The axes are set by two separate calls, x first. For {0.25, 1} that is
        // SetNormalizedPosition(0.25, 0) and then SetNormalizedPosition(1, 1), so during the first
        // call the vertical position is still the old one.
        SetNormalizedPosition(value.x, 0);
        SetNormalizedPosition(value.y, 1);
    }
    DO2RUR_METHOD(set_normalizedPosition)
    float get_horizontalNormalizedPosition() { return NormalizedPositionOn(0); }
    DO2RUR_METHOD(get_horizontalNormalizedPosition)
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    DO2RUR_METHOD(set_horizontalNormalizedPosition)
    float get_verticalNormalizedPosition() { return NormalizedPositionOn(1); }
    DO2RUR_METHOD(get_verticalNormalizedPosition)
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    DO2RUR_METHOD(set_verticalNormalizedPosition)
    // The scrollbars' listeners.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    // Does the same as the property setter; its single float argument fits PositionListener, the
    // type of the listeners kept for the scrollbars.
    DO2RUR_METHOD(SetHorizontalNormalizedPosition)
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    DO2RUR_METHOD(SetVerticalNormalizedPosition)

    virtual void SetContentAnchoredPosition(Vector2 position);
    // Takes a position in the content's anchored coordinates, not a normalized one. Being virtual,
    // it lets a subclass step in.
    DO2RUR_METHOD(SetContentAnchoredPosition)
    virtual void SetNormalizedPosition(float value, std::int32_t axis);
    // The common entry for the normalized setters and both scrollbar listeners, so one override
    // covers them all. The axis is 0 for x and 1 for y.
    DO2RUR_METHOD(SetNormalizedPosition)
    void StopMovement() { m_Velocity = Vector2 {0, 0}; }
    // Clears the velocity only. m_Dragging is left alone, so a drag in progress is not ended by
    // this.
    DO2RUR_METHOD(StopMovement)
    // The over-drag applied for an overstretch in a view of the size.
    static float RubberDelta(float overStretching, float viewSize);
    // Static and working on plain floats, so the result cannot depend on a view's state, and each
    // axis needs a call of its own.
    DO2RUR_METHOD(RubberDelta)

    // ICanvasRebuildTarget
    void Rebuild(CanvasUpdateStage executing) override;
    // The qualified call reaches the component's own version; without the qualifier this override
    // would call itself without end. IsDestroyed below forwards in the same way.
    Transform* get_transform() override { return Component::get_transform(); }
    // Neither completion notice is needed, so both are empty; the work belongs in Rebuild.
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }
    // ILayoutProperties: nothing reported.
    void CalculateHorizontalInput() override {}
    // There is nothing to gather beforehand, since the sizes that follow are constants.
    void CalculateVerticalInput() override {}
    // Because these answers never change, a parent layout learns nothing about how large the
    // content is. A view that needs a certain size must get it from elsewhere, such as another
    // layout component.
    float get_minWidth() override { return -1; }
    float get_preferredWidth() override { return -1; }
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return -1; }
    float get_preferredHeight() override { return -1; }
    float get_flexibleHeight() override { return -1; }
    std::int32_t get_layoutPriority() override { return -1; }
    // The driver side of the layout system, one call per axis, in contrast to the size queries
    // above.
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;

    // One handler for each of the five event interfaces in the base list. State that must last
    // from one call to the next lives in members such as m_Dragging.
    void OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnBeginDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnEndDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnScroll(EventSystems::PointerEventInfo* eventInfo) override;

    bool IsActive() override;
    void OnEnable() override;
    void OnDisable() override;
    // A change in the view's own rect goes to SetDirty, not to the separate SetDirtyCaching.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    // A subclass that overrides this without calling it loses whatever the view does here each
    // frame.
    virtual void LateUpdate();
    DO2RUR_METHOD(LateUpdate)

    DO2RUR_FIELD(Private, RectTransform*, m_Content)
    DO2RUR_FIELD(Private, bool, m_Horizontal)
    DO2RUR_FIELD(Private, bool, m_Vertical)
    DO2RUR_FIELD(Private, ScrollMovement, m_MovementType)
    DO2RUR_FIELD(Private, float, m_Elasticity)
    DO2RUR_FIELD(Private, bool, m_Inertia)
    DO2RUR_FIELD(Private, float, m_DecelerationRate)
    DO2RUR_FIELD(Private, float, m_ScrollSensitivity)
    DO2RUR_FIELD(Private, RectTransform*, m_Viewport)
    DO2RUR_FIELD(Private, Scrollbar*, m_HorizontalScrollbar)
    DO2RUR_FIELD(Private, Scrollbar*, m_VerticalScrollbar)
    DO2RUR_FIELD(Private, ScrollbarVisibilityMode, m_HorizontalScrollbarVisibility)
    DO2RUR_FIELD(Private, ScrollbarVisibilityMode, m_VerticalScrollbarVisibility)
    DO2RUR_FIELD(Private, float, m_HorizontalScrollbarSpacing)
    DO2RUR_FIELD(Private, float, m_VerticalScrollbarSpacing)
    DO2RUR_FIELD(Private, ScrollRectEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_PointerStartLocalCursor)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_ContentStartPosition)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_ViewRect)
    DO2RUR_FIELD(Private | NotSerialized, Bounds, m_ContentBounds)
    DO2RUR_FIELD(Private | NotSerialized, Bounds, m_ViewBounds)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_Velocity)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_Dragging)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_PrevPosition)
    DO2RUR_FIELD(Private | NotSerialized, Bounds, m_PrevContentBounds)
    DO2RUR_FIELD(Private | NotSerialized, Bounds, m_PrevViewBounds)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_HasRebuiltLayout)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_HSliderExpand)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_VSliderExpand)
    DO2RUR_FIELD(Private | NotSerialized, float, m_HSliderHeight)
    DO2RUR_FIELD(Private | NotSerialized, float, m_VSliderWidth)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_Rect)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_HorizontalScrollbarRect)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_VerticalScrollbarRect)
    DO2RUR_FIELD(Private | NotSerialized, DrivenRectTransformTracker, m_Tracker)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<Vector3>*, m_Corners)
    DO2RUR_FIELD(Private | NotSerialized, PositionListener*, m_HorizontalListener)
    DO2RUR_FIELD(Private | NotSerialized, PositionListener*, m_VerticalListener)
    DO2RUR_END

    bool get_hScrollingNeeded();
    // These two queries and the private helpers stand after DO2RUR_END without a DO2RUR_METHOD
    // entry, so they are meant for C++ callers.
    bool get_vScrollingNeeded();

private:
    // Serves both normalized getters, so the two axes share one computation; this header passes
    // only 0 and 1.
    float NormalizedPositionOn(std::int32_t axis);
    void UpdateBounds();
    // Content smaller than the view on an axis: view-sized there, its centre moved away from
    // its pivot.
    static void AdjustBounds(const Bounds& viewBounds, Vector2 contentPivot, Vector3& contentSize, Vector3& contentPos);
    // Returns the bounds by value, leaving it to the caller whether m_ContentBounds takes them.
    Bounds GetContentBounds();
    Vector2 CalculateOffset(Vector2 delta);
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void UpdateCachedData();
    void UpdatePrevData();
    void UpdateScrollbarLayout();
    void EnsureLayoutHasRebuilt();
    void SetDirty();
    void SetDirtyCaching();
    // Adds or removes the listener depending on the flag. Both listener objects are kept in
    // fields, so a removal can name the very object that was added.
    void Listen(Scrollbar* scrollbar, PositionListener* listener, bool add);
};
}
