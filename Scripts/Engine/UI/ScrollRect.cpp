/*
 * Scrolls a content rect inside a view rect, driven by drags, the wheel, scrollbars, inertia and
 * an elastic pull at the edges. Everything is measured in the view's local space: UpdateBounds
 * refreshes the view and content bounds, CalculateOffset tells how far the content has left its
 * limits, and SetContentAnchoredPosition writes the result and measures again. LateUpdate settles
 * the motion once a frame, compares it with the snapshot from UpdatePrevData and, on a difference,
 * updates the scrollbars and raises the changed event. In a layout rebuild, the Prelayout stage
 * caches the scrollbar data that the two layout methods use, and PostLayout takes the first valid
 * snapshot.
 */
#include "Scripts/Engine/UI/controls/ScrollRect.h"

#include <cfloat>
#include <cmath>

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/controls/Scrollbar.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::On;

namespace
{
// Driven-property flags: anchored position x 2, y 4; anchors 256 .. 2048; size delta 4096, 8192.
constexpr std::int32_t kDrivenAnchoredX = 2;
constexpr std::int32_t kDrivenAnchoredY = 4;
constexpr std::int32_t kDrivenAnchorMinX = 256;
constexpr std::int32_t kDrivenAnchorMinY = 512;
constexpr std::int32_t kDrivenAnchorMaxX = 1024;
constexpr std::int32_t kDrivenAnchorMaxY = 2048;
constexpr std::int32_t kDrivenSizeX = 4096;
constexpr std::int32_t kDrivenSizeY = 8192;

// Axis 0 is x and any other value is y; z is out of reach. It returns a reference, so callers copy
// vectors into non-const locals even when they only read them.
float& On3(Vector3& v, std::int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Vector3 MinOf(const Bounds& b)
{
    return Vector3 {b.m_Center.x - b.m_Extents.x, b.m_Center.y - b.m_Extents.y, b.m_Center.z - b.m_Extents.z};
}

Vector3 MaxOf(const Bounds& b)
{
    return Vector3 {b.m_Center.x + b.m_Extents.x, b.m_Center.y + b.m_Extents.y, b.m_Center.z + b.m_Extents.z};
}

Vector3 SizeOf(const Bounds& b)
{
    return Vector3 {b.m_Extents.x * 2, b.m_Extents.y * 2, b.m_Extents.z * 2};
}

// Takes a full size but stores half of it, the reverse of SizeOf: a width of 200 becomes an extent
// of 100.
Bounds MakeBounds(Vector3 center, Vector3 size)
{
    Bounds b {};
    b.m_Center = center;
    b.m_Extents = Vector3 {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    return b;
}

// Compares exactly, without tolerance, so even the smallest move or resize counts as a change in
// LateUpdate.
bool SameBounds(const Bounds& a, const Bounds& b)
{
    return a.m_Center.x == b.m_Center.x && a.m_Center.y == b.m_Center.y && a.m_Center.z == b.m_Center.z && a.m_Extents.x == b.m_Extents.x && a.m_Extents.y == b.m_Extents.y &&
           a.m_Extents.z == b.m_Extents.z;
}

bool SameVector(Vector2 a, Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}
}

void ScrollRect::Ctor()
{
    m_Horizontal = m_Vertical = true;
    m_MovementType = ScrollMovement::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    // The share of the velocity that is left after one second: 1000 units per second drop to 135.
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1;
    m_OnValueChanged = plat::do2rur::New<ScrollRectEvent>();
    // One buffer for the four corners, filled again by each GetContentBounds call instead of
    // allocating every frame.
    m_Corners = plat::do2rur::NewArray<Vector3>(4);
}

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    SetDirtyCaching();
}

// Shared by the setters, OnEnable and OnDisable, so adding and removing stay symmetric. A
// scrollbar that is unset or destroyed is skipped.
void ScrollRect::Listen(Scrollbar* scrollbar, PositionListener* listener, bool add)
{
    if (!Alive(scrollbar))
        return;
    auto* changed = plat::do2rur::Ref<ScrollbarValueEvent>(scrollbar->get_onValueChanged()).Get();
    if (add)
        changed->AddListener(listener);
    else
        changed->RemoveListener(listener);
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // The old scrollbar has to be released before the field is overwritten, or it would go on
    // moving this content.
    Listen(m_HorizontalScrollbar, m_HorizontalListener, false);
    m_HorizontalScrollbar = value;
    // Bound once and then kept, so that the object passed for removal is the one that was added.
    if (m_HorizontalListener == nullptr)
        m_HorizontalListener = PositionListener::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(this);
    Listen(m_HorizontalScrollbar, m_HorizontalListener, true);
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    Listen(m_VerticalScrollbar, m_VerticalListener, false);
    m_VerticalScrollbar = value;
    if (m_VerticalListener == nullptr)
        m_VerticalListener = PositionListener::Bind<&ScrollRect::SetVerticalNormalizedPosition>(this);
    Listen(m_VerticalScrollbar, m_VerticalListener, true);
    SetDirtyCaching();
}

// The mode decides whether the view expands, which UpdateCachedData works out, so the cached data
// has to be rebuilt along with the layout.
void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibilityMode value)
{
    m_HorizontalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibilityMode value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

// Spacing is read directly during layout and is not part of the cached data, so a plain layout
// rebuild is enough.
void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

// Resolves the view in order: the cached rect, the assigned viewport, then the component's own
// rect. The result is cached and looked up again once it is no longer alive.
RectTransform* ScrollRect::get_viewRect()
{
    // Engine tests: a destroyed viewport leaves the own rect as the view.
    if (!Alive(m_ViewRect))
        m_ViewRect = m_Viewport;
    if (!Alive(m_ViewRect))
        m_ViewRect = plat::do2rur::As<RectTransform>(Component::get_transform());
    return m_ViewRect;
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// Living content is part of being active, which is why drags, the wheel and both dirty methods can
// test this alone and then use m_Content.
bool ScrollRect::IsActive()
{
    return UIComponentBase::IsActive() && Alive(m_Content);
}

// Turns an overshoot into a shorter visible one with the same sign. For an overshoot of 100 in a
// view of 200: 100 * 0.55 / 200 + 1 = 1.275, and (1 - 1 / 1.275) * 200 gives about 43. The result
// grows ever more slowly and stays below the view size.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching >= 0 ? 1.0f : -1.0f);
}

// The margin of 0.01 keeps rounding noise from showing a scrollbar when content and view are
// equally wide. Outside play mode scrolling counts as needed, so the scrollbars stay visible.
bool ScrollRect::get_hScrollingNeeded()
{
    if (Application::get_isPlaying())
        return SizeOf(m_ContentBounds).x > SizeOf(m_ViewBounds).x + 0.01f;
    return true;
}

bool ScrollRect::get_vScrollingNeeded()
{
    if (Application::get_isPlaying())
        return SizeOf(m_ContentBounds).y > SizeOf(m_ViewBounds).y + 0.01f;
    return true;
}

// Converts the content's world corners into the view's local space and boxes them, so scaled or
// rotated content is measured by the upright box around it. Returns empty bounds without content.
Bounds ScrollRect::GetContentBounds()
{
    if (!Alive(m_Content))
        return Bounds {};
    m_Content->GetWorldCorners(m_Corners);
    const Matrix4x4 viewWorldToLocalMatrix = get_viewRect()->get_worldToLocalMatrix();
    // Starts inverted, so the first corner replaces both limits whatever its sign.
    Vector3 vMin {FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 vMax {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::int32_t j = 0; j < 4; ++j)
    {
        const Vector3 v = Matrix4x4Math::MultiplyPoint3x4(viewWorldToLocalMatrix, (*m_Corners)[j]);
        vMin = Vector3 {std::min(v.x, vMin.x), std::min(v.y, vMin.y), std::min(v.z, vMin.z)};
        vMax = Vector3 {std::max(v.x, vMax.x), std::max(v.y, vMax.y), std::max(v.z, vMax.z)};
    }
    return MakeBounds(Vector3 {(vMin.x + vMax.x) * 0.5f, (vMin.y + vMax.y) * 0.5f, (vMin.z + vMax.z) * 0.5f}, Vector3 {vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z});
}

// Must run after each change of the content or view and before the bounds are read. Content
// smaller than the view is padded by AdjustBounds, which lets the limit checks assume that the
// content can cover the view.
void ScrollRect::UpdateBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = MakeBounds(Vector3 {view.m_XMin + view.m_Width * 0.5f, view.m_YMin + view.m_Height * 0.5f, 0}, Vector3 {view.m_Width, view.m_Height, 0});
    m_ContentBounds = GetContentBounds();
    // The view bounds are already fresh here, and the content bounds stay empty.
    if (!Alive(m_Content))
        return;
    Vector3 contentSize = SizeOf(m_ContentBounds);
    Vector3 contentPos = m_ContentBounds.m_Center;
    AdjustBounds(m_ViewBounds, m_Content->get_pivot(), contentSize, contentPos);
    m_ContentBounds = MakeBounds(contentPos, contentSize);
}

void ScrollRect::AdjustBounds(const Bounds& viewBounds, Vector2 contentPivot, Vector3& contentSize, Vector3& contentPos)
{
    const Vector3 viewSize = SizeOf(viewBounds);
    // Content smaller than the view counts as view-sized, grown away from its pivot.
    Vector3 excess {viewSize.x - contentSize.x, viewSize.y - contentSize.y, 0};
    if (excess.x > 0)
    {
        // With a view of 200, content of 100 centred at -50 and pivot x 0, the excess is 100 and
        // the centre moves by +50 to 0. The content then spans -100 to 100 instead of -100 to 0,
        // so its left edge, where the pivot is, has not moved.
        contentPos.x -= excess.x * (contentPivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    if (excess.y > 0)
    {
        contentPos.y -= excess.y * (contentPivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
}

// Returns the correction to add after moving by delta so that the content covers the view again;
// zero means the move is within limits. Locked axes and unrestricted movement give zero. With the
// view at -100 to 100 and content at -150 to 150, a delta of 80 puts the left edge at -70, so the
// offset is -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset {0, 0};
    if (m_MovementType == ScrollMovement::Unrestricted)
        return offset;
    Vector2 min {MinOf(m_ContentBounds).x, MinOf(m_ContentBounds).y};
    Vector2 max {MaxOf(m_ContentBounds).x, MaxOf(m_ContentBounds).y};
    const Vector3 viewMin = MinOf(m_ViewBounds);
    const Vector3 viewMax = MaxOf(m_ViewBounds);
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // Padded content is at least as wide as the view, so only one edge can leave a gap and one
        // correction is enough.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        // The top edge is tested first here, so it takes precedence if the content is shorter than
        // the view.
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

// Gives 0 when the left or bottom edges meet and 1 when the opposite edges do. It measures first,
// so the answer is current even between frames. Content of 300 starting at -150 in a view of 200
// starting at -100 gives 50 / 100 = 0.5.
float ScrollRect::NormalizedPositionOn(std::int32_t axis)
{
    UpdateBounds();
    Vector3 contentSize = SizeOf(m_ContentBounds);
    Vector3 viewSize = SizeOf(m_ViewBounds);
    Vector3 contentMin = MinOf(m_ContentBounds);
    Vector3 viewMin = MinOf(m_ViewBounds);
    // Nothing is hidden, so the division below would have a zero or negative divisor. The answer
    // is then just one of the two ends.
    if (On3(contentSize, axis) <= On3(viewSize, axis))
        return On3(viewMin, axis) > On3(contentMin, axis) ? 1.0f : 0.0f;
    return (On3(viewMin, axis) - On3(contentMin, axis)) / (On3(contentSize, axis) - On3(viewSize, axis));
}

// The inverse of NormalizedPositionOn; the value is not clamped. With the view starting at -100,
// 100 hidden and a value of 0.25, the content should start at -125; if it starts at -150 now, its
// local position moves by +25.
void ScrollRect::SetNormalizedPosition(float value, std::int32_t axis)
{
    // Without content: a null-reference error, not a call through a null pointer.
    plat::do2rur::Ref<RectTransform> content = m_Content;
    // Pending layout has to finish before measuring, or the hidden length would come from outdated
    // sizes.
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector3 contentSize = SizeOf(m_ContentBounds);
    Vector3 viewSize = SizeOf(m_ViewBounds);
    Vector3 viewMin = MinOf(m_ViewBounds);
    Vector3 boundsMin = MinOf(m_ContentBounds);
    const float hiddenLength = On3(contentSize, axis) - On3(viewSize, axis);
    const float contentBoundsMinPosition = On3(viewMin, axis) - value * hiddenLength;
    Vector3 localPosition = content->get_localPosition();
    const float newLocalPosition = On3(localPosition, axis) + contentBoundsMinPosition - On3(boundsMin, axis);
    // A value that matches the present position within 0.01 changes nothing, so writing back the
    // current position does not stop running inertia.
    if (std::abs(On3(localPosition, axis) - newLocalPosition) > 0.01f)
    {
        On3(localPosition, axis) = newLocalPosition;
        content->set_localPosition(localPosition);
        // Otherwise inertia would carry the content away from the position just set.
        On(m_Velocity, axis) = 0;
        UpdateBounds();
    }
}

// The common exit for drags, the wheel and LateUpdate. A locked axis keeps its present coordinate,
// and an unchanged position is not written, which spares the transform a needless change.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    plat::do2rur::Ref<RectTransform> content = m_Content;
    const Vector2 current = content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (!SameVector(position, current))
    {
        content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Forces the pending canvas update until the first PostLayout has set m_HasRebuiltLayout. It does
// nothing during a running layout pass, which must not be started again from within.
void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasRebuildRegistry::IsLayoutPassRunning())
        Canvas::SendWillRenderCanvases();
}

// Runs on the press, before any drag starts, so touching moving content stops it at once.
void ScrollRect::OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    m_Velocity = Vector2 {0, 0};
}

// Records where the cursor and the content started. OnDrag derives each position from these two
// instead of adding up small steps, so rounding errors do not accumulate. Setting m_Dragging
// suspends inertia and the elastic pull in LateUpdate.
void ScrollRect::OnBeginDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2 {0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventInfo->position, eventInfo->get_pressCamera(), &m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

// Does not ask whether the component is active, so a drag also ends when the content has gone in
// the meantime. LateUpdate then carries on with the velocity measured during the drag.
void ScrollRect::OnEndDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left || !IsActive())
        return;
    Vector2 localCursor {};
    // When the pointer cannot be mapped onto the view's plane, the content stays where it is.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventInfo->position, eventInfo->get_pressCamera(), &localCursor))
        return;
    UpdateBounds();
    Vector2 position {m_ContentStartPosition.x + localCursor.x - m_PointerStartLocalCursor.x, m_ContentStartPosition.y + localCursor.y - m_PointerStartLocalCursor.y};
    const Vector2 anchored = m_Content->get_anchoredPosition();
    const Vector2 offset = CalculateOffset(Vector2 {position.x - anchored.x, position.y - anchored.y});
    // This puts the content exactly at its limit, which is the final answer for clamped movement.
    position = Vector2 {position.x + offset.x, position.y + offset.y};
    // Elastic movement gives part of the overshoot back. Dragged 100 too far in a view of 200, the
    // offset is -100 and RubberDelta about -43, so subtracting it leaves the content about 43
    // beyond the edge.
    if (m_MovementType == ScrollMovement::Elastic)
    {
        const Vector3 viewSize = SizeOf(m_ViewBounds);
        if (offset.x != 0)
            position.x = position.x - RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0)
            position.y = position.y - RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(EventSystems::PointerEventInfo* eventInfo)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = eventInfo->scrollDelta;
    // Down is positive on the wheel, up in the UI.
    delta.y *= -1;
    // With one free axis, the stronger wheel component drives it, so a sideways wheel also scrolls
    // a vertical list: a delta of (3, 1) becomes y = -1 and then y = 3.
    if (m_Vertical && !m_Horizontal)
    {
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position {anchored.x + delta.x * m_ScrollSensitivity, anchored.y + delta.y * m_ScrollSensitivity};
    // Only clamped movement is limited here. An elastic rect may overshoot, and LateUpdate pulls
    // it back.
    if (m_MovementType == ScrollMovement::Clamped)
    {
        const Vector2 offset = CalculateOffset(Vector2 {position.x - anchored.x, position.y - anchored.y});
        position = Vector2 {position.x + offset.x, position.y + offset.y};
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// The order matters: finish layout, measure, move the content, derive the drag velocity from the
// previous snapshot, notify, and only then replace that snapshot.
void ScrollRect::LateUpdate()
{
    if (!Alive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Unscaled time keeps the scrolling alive while the game's time scale is zero.
    const float deltaTime = Time::get_unscaledDeltaTime();
    // With no delta this is the gap at the present position, so a nonzero value means the content
    // is already beyond a limit.
    Vector2 offset = CalculateOffset(Vector2 {0, 0});
    if (!m_Dragging && (!SameVector(offset, Vector2 {0, 0}) || !SameVector(m_Velocity, Vector2 {0, 0})))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == ScrollMovement::Elastic && On(offset, axis) != 0)
            {
                float speed = On(m_Velocity, axis);
                // The target is the nearest allowed position and m_Elasticity the smoothing time.
                // The speed goes in and comes back by reference, so the pull continues smoothly
                // from the velocity of the drag or inertia.
                On(position, axis) = Mathf::SmoothDamp(On(position, axis), On(position, axis) + On(offset, axis), speed, m_Elasticity, INFINITY, deltaTime);
                // Below one unit per second the motion counts as finished, instead of creeping on
                // for many frames.
                if (std::abs(speed) < 1)
                    speed = 0;
                On(m_Velocity, axis) = speed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to the frame time makes the decay independent of the frame
                // rate: two steps of 0.5 seconds slow 1000 to about 367 and then 135, the same as
                // one step of a second.
                On(m_Velocity, axis) *= std::pow(m_DecelerationRate, deltaTime);
                if (std::abs(On(m_Velocity, axis)) < 1)
                    On(m_Velocity, axis) = 0;
                On(position, axis) += On(m_Velocity, axis) * deltaTime;
            }
            else
                On(m_Velocity, axis) = 0;
        }
        // Inertia may have carried the position past an edge, so the whole move since the current
        // anchored position is checked once more.
        if (m_MovementType == ScrollMovement::Clamped)
        {
            const Vector2 anchored = m_Content->get_anchoredPosition();
            const Vector2 clamp = CalculateOffset(Vector2 {position.x - anchored.x, position.y - anchored.y});
            position = Vector2 {position.x + clamp.x, position.y + clamp.y};
        }
        SetContentAnchoredPosition(position);
    }
    // A frame that took no time gives no speed; dividing by it would leave the content at NaN.
    if (m_Dragging && m_Inertia && deltaTime > 0)
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        const Vector2 newVelocity {(anchored.x - m_PrevPosition.x) / deltaTime, (anchored.y - m_PrevPosition.y) / deltaTime};
        // Blends towards the new speed to smooth out jitter: a frame of 0.02 seconds takes over 20
        // percent of the difference, and one of 0.1 seconds or longer takes all of it.
        const float t = Mathf::Clamp01(deltaTime * 10);
        m_Velocity = Vector2 {m_Velocity.x + (newVelocity.x - m_Velocity.x) * t, m_Velocity.y + (newVelocity.y - m_Velocity.y) * t};
    }
    // Also catches changes made elsewhere, such as a resized view or a script moving the content.
    if (!SameBounds(m_ViewBounds, m_PrevViewBounds) || !SameBounds(m_ContentBounds, m_PrevContentBounds) || !SameVector(m_Content->get_anchoredPosition(), m_PrevPosition))
    {
        UpdateScrollbars(offset);
        Controls::AddMarker("ScrollRect.value", this);
        plat::do2rur::Ref<ScrollRectEvent>(m_OnValueChanged)->Invoke(get_normalizedPosition());
        // Taken after the event, so a position set by a listener belongs to the snapshot and is
        // not reported again in the next frame.
        UpdatePrevData();
    }
    // Runs even in frames without movement, because the mode or the axis switches can change on
    // their own.
    UpdateScrollbarVisibility();
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = !Alive(m_Content) ? Vector2 {0, 0} : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// The handle shows the visible share of the content and shrinks while the content is
// overstretched: a view of 200, content of 400 and an offset of 50 give 150 / 400 = 0.375 instead
// of 0.5. Content without length gives a full handle.
void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 contentSize = SizeOf(m_ContentBounds);
    const Vector3 viewSize = SizeOf(m_ViewBounds);
    if (Alive(m_HorizontalScrollbar))
    {
        m_HorizontalScrollbar->set_size(contentSize.x > 0 ? Mathf::Clamp01((viewSize.x - std::abs(offset.x)) / contentSize.x) : 1);
        m_HorizontalScrollbar->SetValue(get_horizontalNormalizedPosition(), true);
    }
    if (Alive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(contentSize.y > 0 ? Mathf::Clamp01((viewSize.y - std::abs(offset.y)) / contentSize.y) : 1);
        m_VerticalScrollbar->SetValue(get_verticalNormalizedPosition(), true);
    }
}

void ScrollRect::UpdateScrollbarVisibility()
{
    const auto update = [](Scrollbar* scrollbar, ScrollbarVisibilityMode mode, bool enabled, bool needed) {
        if (!Alive(scrollbar))
            return;
        auto* object = plat::do2rur::Ref<GameObject>(scrollbar->get_gameObject()).Get();
        // A permanent scrollbar follows its axis switch; the other modes follow whether the
        // content overflows.
        const bool shown = mode == ScrollbarVisibilityMode::Permanent ? enabled : needed;
        // Skips the call when the state already matches, since this runs every frame.
        if (object->get_activeSelf() != shown)
            object->SetActive(shown);
    };
    update(m_VerticalScrollbar, m_VerticalScrollbarVisibility, m_Vertical, get_vScrollingNeeded());
    update(m_HorizontalScrollbar, m_HorizontalScrollbarVisibility, m_Horizontal, get_hScrollingNeeded());
}

// Expansion needs the view and the present scrollbars to be direct children, because the layout
// methods place them relative to this rect. A missing scrollbar does not prevent it. When the view
// is the component's own rect the test fails, so the component does not resize itself.
void ScrollRect::UpdateCachedData()
{
    Transform* own = Component::get_transform();
    m_HorizontalScrollbarRect = Alive(m_HorizontalScrollbar) ? plat::do2rur::As<RectTransform>(m_HorizontalScrollbar->get_transform()) : nullptr;
    m_VerticalScrollbarRect = Alive(m_VerticalScrollbar) ? plat::do2rur::As<RectTransform>(m_VerticalScrollbar->get_transform()) : nullptr;
    const bool viewIsChild = get_viewRect()->get_parent() == own;
    const bool hScrollbarIsChild = m_HorizontalScrollbarRect == nullptr || m_HorizontalScrollbarRect->get_parent() == own;
    const bool vScrollbarIsChild = m_VerticalScrollbarRect == nullptr || m_VerticalScrollbarRect->get_parent() == own;
    const bool allAreChildren = viewIsChild && hScrollbarIsChild && vScrollbarIsChild;
    m_HSliderExpand = allAreChildren && m_HorizontalScrollbarRect != nullptr && m_HorizontalScrollbarVisibility == ScrollbarVisibilityMode::AutoHideAndExpandViewport;
    m_VSliderExpand = allAreChildren && m_VerticalScrollbarRect != nullptr && m_VerticalScrollbarVisibility == ScrollbarVisibilityMode::AutoHideAndExpandViewport;
    m_HSliderHeight = m_HorizontalScrollbarRect == nullptr ? 0 : m_HorizontalScrollbarRect->get_rect().m_Height;
    m_VSliderWidth = m_VerticalScrollbarRect == nullptr ? 0 : m_VerticalScrollbarRect->get_rect().m_Width;
}

void ScrollRect::Rebuild(CanvasUpdateStage executing)
{
    if (executing == CanvasUpdateStage::Prelayout)
        UpdateCachedData();
    if (executing == CanvasUpdateStage::PostLayout)
    {
        UpdateBounds();
        // Right after layout the handles are sized without any overstretch.
        UpdateScrollbars(Vector2 {0, 0});
        // Makes the layout result the new reference, so it is not reported as scrolling by the
        // next LateUpdate.
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

// Sizes an expanding view by trial: give it the full area, lay out the content, then take off room
// for each scrollbar that proves necessary. It clears the tracker that ApplyVerticalLayout adds
// to, so it has to run first.
void ScrollRect::ApplyHorizontalLayout()
{
    m_Tracker.Clear();
    RectTransform* view = get_viewRect();
    // Measures without the padding of AdjustBounds; the scrolling tests only ask whether the
    // content is larger than the view, so they give the same answer.
    const auto recompute = [&] {
        const Rect r = view->get_rect();
        m_ViewBounds = MakeBounds(Vector3 {r.m_XMin + r.m_Width * 0.5f, r.m_YMin + r.m_Height * 0.5f, 0}, Vector3 {r.m_Width, r.m_Height, 0});
        m_ContentBounds = GetContentBounds();
    };
    if (m_HSliderExpand || m_VSliderExpand)
    {
        m_Tracker.Add(this, view,
            kDrivenAnchoredX | kDrivenAnchoredY | kDrivenAnchorMinX | kDrivenAnchorMinY | kDrivenAnchorMaxX | kDrivenAnchorMaxY | kDrivenSizeX | kDrivenSizeY);
        // Full stretch with no size delta makes the view as large as its parent, the starting
        // point for the insets below.
        view->set_anchorMin(Vector2 {0, 0});
        view->set_anchorMax(Vector2 {1, 1});
        view->set_sizeDelta(Vector2 {0, 0});
        view->set_anchoredPosition(Vector2 {0, 0});
        LayoutRebuildPass::ForceRebuildLayoutImmediate(m_Content);
        recompute();
    }
    if (m_VSliderExpand && get_vScrollingNeeded())
    {
        view->set_sizeDelta(Vector2 {-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        // A narrower view can change the content's height, for instance through wrapped text, so
        // the content is laid out again before the next test.
        LayoutRebuildPass::ForceRebuildLayoutImmediate(m_Content);
        recompute();
    }
    if (m_HSliderExpand && get_hScrollingNeeded())
    {
        view->set_sizeDelta(Vector2 {view->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        recompute();
    }
    // The horizontal scrollbar may have taken the height that made the vertical one unnecessary.
    // With a view of 200 by 200, content of 210 by 190 and scrollbars of 20, the first vertical
    // test fails, the height drops to 180, and 190 no longer fits. The zero x shows that the
    // vertical inset is still missing.
    if (m_VSliderExpand && get_vScrollingNeeded() && view->get_sizeDelta().x == 0 && view->get_sizeDelta().y < 0)
        view->set_sizeDelta(Vector2 {-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

// Relies on the view size settled by ApplyHorizontalLayout, fits the scrollbars to it and measures
// once more.
void ScrollRect::ApplyVerticalLayout()
{
    UpdateScrollbarLayout();
    const Rect r = get_viewRect()->get_rect();
    m_ViewBounds = MakeBounds(Vector3 {r.m_XMin + r.m_Width * 0.5f, r.m_YMin + r.m_Height * 0.5f, 0}, Vector3 {r.m_Width, r.m_Height, 0});
    m_ContentBounds = GetContentBounds();
}

void ScrollRect::UpdateScrollbarLayout()
{
    // The conditions are crossed on purpose: an expanding vertical scrollbar determines the length
    // of the horizontal one, so that they do not overlap in the corner.
    if (m_VSliderExpand && Alive(m_HorizontalScrollbar))
    {
        m_Tracker.Add(this, m_HorizontalScrollbarRect, kDrivenAnchorMinX | kDrivenAnchorMaxX | kDrivenSizeX | kDrivenAnchoredX);
        RectTransform* r = m_HorizontalScrollbarRect;
        r->set_anchorMin(Vector2 {0, r->get_anchorMin().y});
        r->set_anchorMax(Vector2 {1, r->get_anchorMax().y});
        r->set_anchoredPosition(Vector2 {0, r->get_anchoredPosition().y});
        // With anchors at 0 and 1 the size delta is relative to the parent: a scrollbar of 20 with
        // spacing 2 leaves the full width minus 22. The y part is kept, as only x is driven.
        r->set_sizeDelta(Vector2 {get_vScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0, r->get_sizeDelta().y});
    }
    if (m_HSliderExpand && Alive(m_VerticalScrollbar))
    {
        m_Tracker.Add(this, m_VerticalScrollbarRect, kDrivenAnchorMinY | kDrivenAnchorMaxY | kDrivenSizeY | kDrivenAnchoredY);
        RectTransform* r = m_VerticalScrollbarRect;
        r->set_anchorMin(Vector2 {r->get_anchorMin().x, 0});
        r->set_anchorMax(Vector2 {r->get_anchorMax().x, 1});
        r->set_anchoredPosition(Vector2 {r->get_anchoredPosition().x, 0});
        r->set_sizeDelta(Vector2 {r->get_sizeDelta().x, get_hScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0});
    }
}

void ScrollRect::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
}

// Besides marking the layout, this registers the component itself, so that Rebuild runs and its
// Prelayout stage refreshes the cached scrollbar data.
void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    CanvasRebuildRegistry::RequestLayoutRebuild(this);
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    if (m_HorizontalListener == nullptr)
        m_HorizontalListener = PositionListener::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(this);
    if (m_VerticalListener == nullptr)
        m_VerticalListener = PositionListener::Bind<&ScrollRect::SetVerticalNormalizedPosition>(this);
    Listen(m_HorizontalScrollbar, m_HorizontalListener, true);
    Listen(m_VerticalScrollbar, m_VerticalListener, true);
    // Requests the rebuild whose PostLayout stage sets m_HasRebuiltLayout again.
    CanvasRebuildRegistry::RequestLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::CancelRebuild(this);
    Listen(m_HorizontalScrollbar, m_HorizontalListener, false);
    Listen(m_VerticalScrollbar, m_VerticalListener, false);
    // Makes the next use after enabling wait for a fresh layout instead of trusting old sizes.
    m_HasRebuiltLayout = false;
    m_Tracker.Clear();
    // Otherwise the content would resume its old motion when enabled again.
    m_Velocity = Vector2 {0, 0};
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}
}
