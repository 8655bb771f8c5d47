/*
 * Moves a list and its linked objects vertically: by hand while dragged, then by a fling that
 * slows down, with a pull back from either end. Pointer events reach the scroller directly or
 * through the forwarder on an item, and both ways lead to BeginDrag and Drag. Update leaves the
 * list alone while a drag lasts; afterwards it picks spring, fling or rest for the frame. The
 * velocity stored by the last drag step is what feeds the fling.
 */
#include "Scripts/Game/ui/InertiaScroller.h"

#include "Content/Manifest/menus/Widgets.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart::Lists
{
using ZizavEngine::Vector3;

void DragScroller::Start()
{
    camera = CachedBehaviour::get_taggedCamera();
    // Keeps bottomMargin from exceeding topLimit: limits of 2 and 5 become 2 and 2, while the
    // defaults 10 and -10 stay.
    if (topLimit < bottomMargin)
        bottomMargin = topLimit;
}

float DragScroller::WorldY(Vector3 screen)
{
    // Without a live camera the screen height itself serves, so drag distances are then in screen
    // units.
    return IsAlive(camera) ? camera->ScreenToWorldPoint(screen).y : screen.y;
}

void DragScroller::OnInput(std::int32_t kind, Vector3 position)
{
    if (kind == kPointerPress)
        BeginDrag(position);
    else if (kind == kPointerDrag)
        Drag(position);
    else if (kind == kPointerClick)
        dragging = false;
}

void DragScroller::BeginDrag(Vector3 position)
{
    // A second press during a drag must not move the reference height, or the next step would lose
    // distance.
    if (dragging)
        return;
    dragging = true;
    lastWorldY = WorldY(position);
}

void DragScroller::Drag(Vector3 position)
{
    if (!dragging)
        return;
    const float y = WorldY(position);
    MoveBy(Vector3 {0.0f, y - lastWorldY, 0.0f});
    // Taken before lastWorldY is overwritten: going from 1.0 to 1.3 moves the list by 0.3 and
    // leaves 0.3 here.
    velocity = y - lastWorldY;
    lastWorldY = y;
}

void DragScroller::MoveBy(Vector3 delta)
{
    if (IsAlive(content))
        content->get_transform()->set_localPosition(content->get_transform()->get_localPosition() + delta);
    for (std::int32_t i = 0; linked != nullptr && i < linked->Length(); ++i)
        if (ZizavEngine::GameObject* other = (*linked)[i]; IsAlive(other))
            other->get_transform()->set_localPosition(other->get_transform()->get_localPosition() + delta);
}

void DragScroller::Update()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    if (dragging)
    {
        // A release away from the pressed item sends it no click: the pointer's own ends the drag.
        if (!GetPointerInput().released)
            return;
        dragging = false;
    }
    if (!IsAlive(content))
        return;
    const float y = content->get_transform()->get_localPosition().y;
    // With topLimit 10, viewOffset 4, contentHeight 20, extraHeight 0 and bottomMargin -10, the
    // list rests between 6 and 14.
    const float top = topLimit - viewOffset;
    const float bottom = viewOffset + contentHeight + extraHeight + bottomMargin;
    if (y < top)
    {
        // The pull grows with the gap: at y 5, top 6, springFactor 10 and dt 0.02 the step is 0.2.
        // A product of dt and springFactor above 1 would overshoot the limit.
        MoveBy(Vector3 {0.0f, dt * (top - y) * springFactor, 0.0f});
        return;
    }
    if (y > bottom)
    {
        MoveBy(Vector3 {0.0f, -dt * (y - bottom) * springFactor, 0.0f});
        return;
    }
    if (ZizavEngine::Mathf::Approximately(velocity, 0.0f))
        return;
    MoveBy(Vector3 {0.0f, dt * velocity, 0.0f});
    // Speed falls by 10 per second towards zero from either side: 2 becomes 1.8 after 0.02
    // seconds, while 0.1 would become -0.1 and so ends at 0.
    const float slowed = velocity > 0.0f ? velocity - 10.0f * dt : velocity + 10.0f * dt;
    // Crossing zero ends the fling.
    velocity = (velocity > 0.0f) == (slowed > 0.0f) ? slowed : 0.0f;
}

void DragScroller::OnDrawGizmos()
{
    const Vector3 p = get_transform()->get_position();
    const float left = p.x - gizmoWidth * 0.5f;
    const float right = p.x + gizmoWidth * 0.5f;
    const Vector3 corners[4] = {{left, p.y + bottomMargin, p.z}, {right, p.y + bottomMargin, p.z}, {right, p.y + topLimit, p.z}, {left, p.y + topLimit, p.z}};
    ZizavEngine::Gizmos::set_color(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 4; ++i)
        ZizavEngine::Gizmos::DrawLine(corners[i], corners[(i + 1) % 4]);
}

void ScrollTapForwarder::OnInput(std::int32_t kind, Vector3 position)
{
    if (!IsAlive(scroller))
        return;
    if (kind == kPointerPress)
    {
        // The scroller learns the press height at once, so the first drag passed on later covers
        // the whole way from the press, including the part below the threshold.
        scroller->BeginDrag(position);
        pressY = position.y;
    }
    else if (kind == kPointerDrag)
    {
        if (std::fabs(pressY - position.y) > tapThreshold)
        {
            // Forgets the press height once the pointer has really moved. A release at y 300 then
            // counts as 301 away, so with a smaller tapThreshold no tap is sent, even if the
            // pointer came back to where it started.
            pressY = -1.0f;
            scroller->Drag(position);
        }
    }
    else if (kind == kPointerClick)
    {
        scroller->dragging = false;
        if (std::fabs(pressY - position.y) <= tapThreshold)
            SendMessage(System::String::New(Manifest::Widgets::kListTapMessage), nullptr, 1);
    }
}
}
