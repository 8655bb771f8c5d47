/*
 * Runs a shelf of buttons that scrolls sideways by arrow steps, by dragging and by the momentum
 * left after a drag. All three change one value, scroll, where a larger value moves the row to the
 * left. Layout turns scroll into world positions, and UpdateArrows holds it between the two ends
 * and shows or hides the arrows. Update applies the motions first and the limits last, so each
 * frame ends on a valid position. The shelf is also the listener of its buttons and passes their
 * events to its own listener.
 */
#include "Scripts/Game/menus/ItemShelf.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Shelf.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
using ObjectList = System::Collections::Generic::List<ZizavEngine::GameObject*>;
using SampleList = System::Collections::Generic::List<Vector2>;

// The parts of an arrow that do the work, its sprite, hit box and callback, are looked up on this
// named child rather than on the arrow object itself.
ZizavEngine::GameObject* ArrowChild(ZizavEngine::GameObject* arrow)
{
    if (!IsAlive(arrow))
        return nullptr;
    ZizavEngine::Transform* child = arrow->get_transform()->Find(System::String::New(Manifest::Shelf::kArrowChild));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

ZizavEngine::Collider* ArrowCollider(ZizavEngine::GameObject* arrow)
{
    return GetComponentOf<ZizavEngine::Collider>(ArrowChild(arrow));
}

// Every renderer and collider under the arrow, switched together.
void SwitchArrow(ZizavEngine::GameObject* arrow, bool on)
{
    // The arrow object itself stays active. UpdateArrows relies on this: an active arrow can still
    // be hidden because the row rests at its end.
    if (!IsAlive(arrow))
        return;
    auto* renderers = arrow->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(on);
    auto* colliders = arrow->GetComponentsInChildren(TypeOfClass<ZizavEngine::Collider>(), true);
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*colliders)[i]); IsAlive(collider))
            collider->set_enabled(on);
}

bool ActiveObject(ZizavEngine::GameObject* object)
{
    return IsAlive(object) && object->get_activeSelf();
}

void Activate(ZizavEngine::GameObject* object, bool on)
{
    if (IsAlive(object))
        object->SetActive(on);
}

void SetLocalX(ZizavEngine::GameObject* object, float x)
{
    if (!IsAlive(object))
        return;
    ZizavEngine::Transform* transform = object->get_transform();
    Vector3 local = transform->get_localPosition();
    local.x = x;
    transform->set_localPosition(local);
}

TouchButton* ButtonOf(ZizavEngine::GameObject* item)
{
    return GetComponentOf<TouchButton>(item);
}
}

void ItemShelf::Ctor()
{
    columns = 10;
    cellSize = Vector2 {10.0f, 10.0f};
    previewCellCount = 20;
    maxRows = 1;
    fitToScreen = true;
    items = plat::do2rur::New<ObjectList>();
    samples = plat::do2rur::New<SampleList>();
    inputEnabled = true;
    rowsUsed = 1;
    scale = 1.0f;
    // Negative means not measured yet; GetWidth accepts only a positive cached value.
    cachedWidth = -1.0f;
}

// Width in world units. When fitted, the view counts as 20 units high, so 1024 by 768 with a
// margin of 2 gives 26.67 - 2 = 24.67, computed anew on each call so that it follows the screen.
// Otherwise it is the distance between the outer edges of the two arrow hit boxes, measured once
// and kept, so moving the arrows later does not change it.
float ItemShelf::GetWidth()
{
    if (fitToScreen)
        return static_cast<float>(ZizavEngine::Screen::get_width()) * 20.0f / static_cast<float>(ZizavEngine::Screen::get_height()) - screenMargin;
    if (cachedWidth > 0.0f)
        return cachedWidth;
    ZizavEngine::Collider* left = ArrowCollider(leftArrow);
    ZizavEngine::Collider* right = ArrowCollider(rightArrow);
    // Without both hit boxes there is nothing to measure yet.
    if (!IsAlive(left) || !IsAlive(right))
        return 0.0f;
    const ZizavEngine::Bounds a = left->get_bounds();
    const ZizavEngine::Bounds b = right->get_bounds();
    cachedWidth = std::fabs((a.m_Center.x - a.m_Extents.x) - (b.m_Center.x + b.m_Extents.x));
    return cachedWidth;
}

// An invocation that is already set is kept. The method is named by a string, so renaming
// ScrollBack or ScrollForward means changing the calls in Start too.
void ItemShelf::BindArrow(ZizavEngine::GameObject* arrow, const char* method)
{
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(ArrowChild(arrow));
    if (IsAlive(holder) && holder->Invocation == nullptr)
        holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(method));
}

void ItemShelf::Start()
{
    BindArrow(leftArrow, "ScrollBack");
    BindArrow(rightArrow, "ScrollForward");
    if (ZizavEngine::GameObject* child = ArrowChild(leftArrow))
    {
        const Vector2 size = ScreenScale::GetScaleFactor(GetComponentOf<MeshSprite>(child));
        // Takes the horizontal extent after rotation: a 2 by 3 arrow turned a quarter about z
        // reserves 3, not 2.
        arrowMargin = std::fabs((child->get_transform()->get_rotation() * Vector3 {size.x, size.y, 0.0f}).x);
    }
    const float screenHalf = static_cast<float>(ZizavEngine::Screen::get_width()) * 10.0f / static_cast<float>(ZizavEngine::Screen::get_height()) - screenMargin;
    if (fitToScreen && cellSize.x * static_cast<float>(columns) * 0.5f > screenHalf)
    {
        SetLocalX(get_gameObject(), get_transform()->get_localPosition().x + screenMargin * 0.5f);
        if (IsAlive(frame))
            SetLocalX(frame, frame->get_transform()->get_localPosition().x + screenMargin * 0.5f);
    }
    const float width = GetWidth();
    visibleWidth = width - 2.5f * arrowMargin;
    // Starts with the row's left edge 0.01 inside the left limit. With 10 columns of 10, a width
    // of 24 and an arrow margin of 2, the limit is -10 and scroll becomes -50 + 10 - 0.01 =
    // -40.01.
    scroll = -(cellSize.x * static_cast<float>(columns) * 0.5f) - (arrowMargin - width * 0.5f) - 0.01f;
    UpdateArrows();
}

void ItemShelf::ArrangeFrame()
{
    if (IsAlive(frame))
    {
        ZizavEngine::Transform* transform = frame->get_transform();
        Vector3 local = transform->get_localPosition();
        // The bottom row keeps its height and further rows stack above it, so the frame's centre
        // rises by half of the added rows: 3 rows of height 4 lift it by 4.
        local.y = rowsUsed < 2 ? 0.0f : static_cast<float>(rowsUsed - 1) * 0.5f * cellSize.y;
        transform->set_localPosition(local);
    }
    const float width = GetWidth();
    SetLocalX(leftArrow, arrowMargin * 0.5f - width * 0.5f);
    SetLocalX(rightArrow, width * 0.5f - arrowMargin * 0.5f);
}

// Places the cells row by row from the top left. The live call first derives columns, rowsUsed and
// the arrow positions from the item count; the preview call skips that and draws with the values
// already stored, so drawing gizmos does not disturb the shelf. UpdateArrows calls this method, so
// it must not call back.
void ItemShelf::Layout(bool preview)
{
    if (items == nullptr)
        items = plat::do2rur::New<ObjectList>();
    const std::int32_t count = items->Count();
    if (!preview)
    {
        columns = count;
        visibleWidth = GetWidth() - 2.5f * arrowMargin;
        // A cell narrower than a unit would divide by zero: nothing then fits in one row.
        const std::int32_t cell = static_cast<std::int32_t>(cellSize.x);
        // Both numbers are cut to whole units: a visible width of 24.7 and cells of 3.5 give 24 /
        // 3 = 8. One row is used only up to three fewer than that, here 5 items; a sixth switches
        // to maxRows.
        const std::int32_t fitting = cell != 0 ? static_cast<std::int32_t>(visibleWidth) / cell : 0;
        if (columns > fitting - 3)
        {
            rowsUsed = maxRows > 0 ? maxRows : 1;
            // Rounds up so that every item has a cell: 10 items in 3 rows need 4 columns, filled
            // 4, 4 and 2.
            columns = (count + rowsUsed - 1) / rowsUsed;
        }
        else
            rowsUsed = 1;
        ArrangeFrame();
    }
    const Vector3 p = get_transform()->get_position();
    const Vector2 cellShape = ScreenScale::GetScaleFactor(GetComponentOf<MeshSprite>(cellTemplate));
    // With scroll at 0 the row is centred: 4 columns of 3 have their centres at -4.5, -1.5, 1.5
    // and 4.5 from the shelf.
    const float startX = p.x - (scroll + cellSize.x * static_cast<float>(columns - 1) * 0.5f);
    Vector3 at {startX, p.y - 0.5f * cellShape.y + cellSize.y * static_cast<float>(rowsUsed - 1), p.z};
    const std::int32_t cells = preview ? previewCellCount : count;
    std::int32_t inRow = 0, rows = 0;
    bool parked = false;
    for (std::int32_t i = 0; i < cells; ++i)
    {
        if (preview)
            ZizavEngine::Gizmos::DrawWireCube(at, Vector3 {cellShape.x, cellShape.y, 0.0f});
        else if (ZizavEngine::GameObject* item = (*items)[i]; IsAlive(item))
            item->get_transform()->set_position(at);
        at.x += cellSize.x;
        // With no columns there is no row to complete, so the wrapping is skipped.
        if (parked || columns <= 0 || ++inRow < columns)
            continue;
        inRow = 0;
        at.x = startX;
        at.y -= cellSize.y;
        // Live layouts round the columns up and so have room for all items. Parking matters for
        // the preview, where the default 20 cells meet one row of 10 and the last ten are moved
        // away.
        if (++rows >= rowsUsed)
        {
            // Cells past the last row wait far out of view.
            at = Vector3 {kParkedX, 0.0f, 0.0f};
            parked = true;
        }
    }
}

// Decides first whether scrolling is needed at all, then limits it. If the row is narrower than
// the shelf, both arrows go off, input stops and scroll stays 0. Otherwise each edge of the row
// may not come further in than its arrow: with a half row of 15, a width of 24 and an arrow margin
// of 2, the limits are -10 and 10, so scroll runs from -5 to 5.
void ItemShelf::UpdateArrows()
{
    const float half = cellSize.x * static_cast<float>(columns) * 0.5f;
    const float w = GetWidth();
    const bool fits = -half > -w * 0.5f;
    // Entered only while an arrow is still active, so the switch to the fixed state happens once
    // and not on each frame.
    if (fits && (ActiveObject(leftArrow) || ActiveObject(rightArrow)))
    {
        if (scroll != 0.0f || velocity != 0.0f)
        {
            scroll = velocity = 0.0f;
            Layout(false);
        }
        Activate(leftArrow, false);
        Activate(rightArrow, false);
        inputEnabled = false;
    }
    if (!fits && !(ActiveObject(leftArrow) && ActiveObject(rightArrow)))
    {
        Activate(leftArrow, true);
        Activate(rightArrow, true);
        SetLeftArrowShown(true);
        SetRightArrowShown(true);
        inputEnabled = true;
    }
    if (!inputEnabled)
    {
        scroll = 0.0f;
        return;
    }
    const float leftLimit = arrowMargin - w * 0.5f;
    // Within the tolerance nothing is corrected, and after a correction the difference is zero, so
    // a row at rest does not trigger a new layout on every frame.
    if ((-half - scroll) - leftLimit > kEndTolerance)
    {
        velocity = 0.0f;
        scroll = -half - leftLimit;
        SetLeftArrowShown(false);
        // Keeps the arrow hidden while the row rests at this end. Drag, momentum or ScrollForward
        // clears the flag, and the branch below then shows the arrow again.
        atStart = true;
        Layout(false);
    }
    else if (!atStart && !leftArrowShown)
        SetLeftArrowShown(true);
    const float rightLimit = w * 0.5f - arrowMargin;
    if ((half - scroll) - rightLimit < -kEndTolerance)
    {
        velocity = 0.0f;
        scroll = half - rightLimit;
        SetRightArrowShown(false);
        atEnd = true;
        Layout(false);
    }
    else if (!atEnd && !rightArrowShown)
        SetRightArrowShown(true);
}

// Glides back by half the visible width, or to the end if that is nearer. With a half row of 15, a
// width of 24, an arrow margin of 2 and a visible width of 19, a step from 0 aims at -9.5; this
// would pull the left edge in to -5.5, past its limit of -10, so the target becomes -5.01. Update
// does the actual movement.
void ItemShelf::ScrollBack()
{
    atEnd = false;
    layoutDirty = true;
    scrollTarget = scroll - visibleWidth * 0.5f;
    const float half = cellSize.x * static_cast<float>(columns) * 0.5f;
    const float a = -half - scrollTarget;
    const float b = arrowMargin - GetWidth() * 0.5f;
    // A stop close to the end goes all the way.
    if (std::fabs(a - b) < kSnapDistance)
        scrollTarget -= kSnapDistance;
    if (a > b)
        scrollTarget = -half - b - 0.01f;
    gliding = true;
    scrollStart = scroll;
    glideStartTime = ZizavEngine::Time::get_time();
}

// Mirror of ScrollBack towards the right end. It clears atStart so that the left arrow can return
// once the row has moved.
void ItemShelf::ScrollForward()
{
    atStart = false;
    layoutDirty = true;
    scrollTarget = scroll + visibleWidth * 0.5f;
    const float half = cellSize.x * static_cast<float>(columns) * 0.5f;
    const float a = half - scrollTarget;
    const float b = GetWidth() * 0.5f - arrowMargin;
    if (std::fabs(a - b) < kSnapDistance)
        scrollTarget += kSnapDistance;
    if (a < b)
        scrollTarget = half - b + 0.01f;
    gliding = true;
    scrollStart = scroll;
    glideStartTime = ZizavEngine::Time::get_time();
}

Vector3 ItemShelf::PointerWorld()
{
    PointerInput* pointer = GuiManager::GetPointerInput();
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    // Falling back to the press position makes the drag distance zero, so the shelf stays still
    // when pointer or camera is missing.
    if (pointer == nullptr || !IsAlive(camera))
        return pressPosition;
    return camera->ScreenToWorldPoint(Vector3 {pointer->position.x, pointer->position.y, 0.0f});
}

bool ItemShelf::PressedOnShelf()
{
    PointerInput* pointer = GuiManager::GetPointerInput();
    if (pointer == nullptr || !pointer->down || !IsAlive(pointer->target))
        return false;
    ZizavEngine::Transform* self = get_transform();
    // Climbs from the touched object to the root, so a press on a button parented under the shelf
    // counts as well.
    for (ZizavEngine::Transform* node = pointer->target->get_transform(); IsAlive(node); node = node->get_parent())
        if (node == self)
            return true;
    return false;
}

// Only phase 0 starts a press. The pointer position and scroll are remembered together, because a
// drag is computed from this pair and not added up frame by frame.
void ItemShelf::OnInput(std::int32_t phase)
{
    if (phase != 0 || !inputEnabled)
        return;
    pressed = true;
    pressPosition = PointerWorld();
    scrollAtPress = scroll;
    dragging = horizontalDrag = false;
}

void ItemShelf::Update()
{
    // This frame's pointer, whichever update runs first; a press on the shelf or its buttons is
    // the shelf's press too.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->ProcessFrame();
    if (PressedOnShelf())
        OnInput(0);
    const float now = ZizavEngine::Time::get_time();
    if (gliding)
    {
        // Duration grows with distance: half a visible width takes 0.25 seconds and half of that
        // 0.125. The floor of 0.1 avoids a division by zero for a glide without distance.
        const float e = std::fmax(std::fabs(scrollStart - scrollTarget) / (visibleWidth * 0.5f), 0.1f);
        float t = (now - glideStartTime) * 4.0f / e;
        if (t > 1.0f)
        {
            t = 1.0f;
            gliding = false;
        }
        scroll = ZizavEngine::Mathf::Lerp(scrollStart, scrollTarget, t);
        Layout(false);
    }
    if (pressed)
    {
        const Vector3 at = PointerWorld();
        if (dragging && horizontalDrag)
        {
            // Pressing at x 3 and moving to 1 gives 2, which raises scroll by 2 and moves the row
            // 2 to the left, along with the pointer.
            const float d = pressPosition.x - at.x;
            if (d != 0.0f)
                atStart = atEnd = false;
            scroll = d + scrollAtPress;
            if (samples == nullptr)
                samples = plat::do2rur::New<SampleList>();
            // Each sample holds the time in x and the scroll in y. Those older than the window are
            // dropped, so the velocity reflects the latest movement and not the whole drag.
            std::int32_t first = 0;
            while (first < samples->Count() && now - (*samples)[first].x > kSampleWindow)
                ++first;
            if (first > 0)
            {
                auto* kept = plat::do2rur::New<SampleList>();
                for (std::int32_t i = first; i < samples->Count(); ++i)
                    kept->Add((*samples)[i]);
                samples = kept;
            }
            // Average speed since the oldest kept sample: from scroll 2 to 3 within 0.1 seconds
            // gives 10 per second. The time check prevents a division by zero.
            if (samples->Count() > 0 && now - (*samples)[0].x > 0.0f)
                velocity = (scroll - (*samples)[0].y) / (now - (*samples)[0].x);
            samples->Add(Vector2 {now, scroll});
            Layout(false);
        }
        else if (!dragging)
        {
            // The direction is judged once, when the pointer first passes the threshold. Moving 2
            // sideways and 1 up gives 2 < 2.5 and releases the press; 3 sideways and 1 up starts a
            // drag. Downward movement makes the right side negative, so it always counts as a drag
            // of the shelf.
            const Vector3 moved {at.x - pressPosition.x, at.y - pressPosition.y, at.z - pressPosition.z};
            if (std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z) > kDragThreshold)
            {
                dragging = true;
                // A mostly upward gesture is left to the buttons.
                if (std::fabs(pressPosition.x - at.x) < 2.5f * (at.y - pressPosition.y))
                    pressed = false;
                else
                    horizontalDrag = true;
            }
        }
        PointerInput* pointer = GuiManager::GetPointerInput();
        if ((pointer != nullptr && pointer->up) || (dragging && !horizontalDrag))
            pressed = false;
    }
    if (!pressed && std::fabs(velocity) > 0.01f)
    {
        const float dt = ZizavEngine::Time::get_deltaTime();
        const float step = dt * velocity;
        if (step != 0.0f)
            atStart = atEnd = false;
        scroll += step;
        // The exponent scales with the frame time, so two short frames slow the row as much as one
        // frame of their combined length.
        velocity *= ZizavEngine::Mathf::Pow(kDecay, dt / kDecayStep);
        Layout(false);
    }
    // Runs after glide, drag and momentum so that the limits apply to this frame's final scroll.
    UpdateArrows();
    if (layoutDirty)
    {
        Layout(false);
        layoutDirty = false;
    }
}

void ItemShelf::OnDrawGizmos()
{
    if (IsAlive(cellTemplate))
        Layout(true);
    if (ZizavEngine::Application::get_isPlaying() || !fitToScreen)
        return;
    ZizavEngine::Collider* hit = ArrowCollider(leftArrow);
    const float h = IsAlive(hit) ? hit->get_bounds().m_Extents.y * 2.0f : 1.0f;
    const Vector3 p = get_transform()->get_position();
    // The 26.67 is the width of a 4:3 view 20 units high. With a margin of 2 the box reaches from
    // -11.33 to 13.33, leaving the margin free on the left.
    ZizavEngine::Gizmos::DrawWireCube(Vector3 {screenMargin * 0.5f, p.y, p.z}, Vector3 {26.666666f - screenMargin, h, 0.0f});
}

// Multiplies the button's own scale by the shelf's, so SetScale has to come before the buttons are
// added; those already present keep their size.
void ItemShelf::AddItem(TouchButton* button)
{
    if (!IsAlive(button))
        return;
    ZizavEngine::Transform* transform = button->get_transform();
    const Vector3 s = transform->get_localScale();
    transform->set_localScale(Vector3 {s.x * scale, s.y * scale, s.z * scale});
    button->set_Listener(this);
    if (items == nullptr)
        items = plat::do2rur::New<ObjectList>();
    items->Add(button->get_gameObject());
    Layout(false);
}

void ItemShelf::RemoveItem(TouchButton* button)
{
    if (!IsAlive(button))
        return;
    // Detached before the destruction, so the button no longer reports to the shelf.
    button->set_Listener(nullptr);
    ZizavEngine::GameObject* object = button->get_gameObject();
    if (items != nullptr)
    {
        auto* kept = plat::do2rur::New<ObjectList>();
        bool removed = false;
        for (std::int32_t i = 0; i < items->Count(); ++i)
        {
            if (!removed && (*items)[i] == object)
                removed = true;
            else
                kept->Add((*items)[i]);
        }
        // The filtered list must be in place before Layout, which counts its entries to find the
        // columns.
        items = kept;
    }
    ZizavEngine::Object::Destroy(object);
    Layout(false);
}

// Does not lay out again, so columns keeps its old value until the next live Layout.
void ItemShelf::Clear()
{
    if (items == nullptr)
        return;
    for (std::int32_t i = 0; i < items->Count(); ++i)
        if (IsAlive((*items)[i]))
            ZizavEngine::Object::Destroy((*items)[i]);
    items->Clear();
}

// Compares payloads by identity, not by content, and returns the first match.
ZizavEngine::GameObject* ItemShelf::FindByPayload(System::Object* payload)
{
    for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (TouchButton* button = ButtonOf((*items)[i]); IsAlive(button) && button->get_Payload() == payload)
            return (*items)[i];
    return nullptr;
}

// Acts as if the button had been pressed, so the listener hears of it. The loop does not stop at a
// match: with a shared payload, each later button ends the press of the earlier ones.
void ItemShelf::SelectByPayload(System::Object* payload)
{
    for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (TouchButton* button = ButtonOf((*items)[i]); IsAlive(button) && button->get_Payload() == payload)
        {
            ButtonPressed(button, payload);
            button->ShowHighlight();
        }
}

void ItemShelf::DeselectAll()
{
    for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (TouchButton* button = ButtonOf((*items)[i]); IsAlive(button))
            button->EndPress();
}

// Replaces scale but multiplies the current cellSize: calling it twice with 2 leaves scale at 2
// and the cells four times as large. Nothing moves until the next Layout.
Vector2 ItemShelf::SetScale(float factor)
{
    scale = factor;
    cellSize = Vector2 {cellSize.x * factor, cellSize.y * factor};
    return cellSize;
}

// Switches the parts off directly, because the setters do nothing when the flag already matches.
// UpdateArrows then shows what the present position calls for.
void ItemShelf::ResetArrows()
{
    leftArrowShown = rightArrowShown = false;
    SwitchArrow(leftArrow, false);
    SwitchArrow(rightArrow, false);
    UpdateArrows();
}

void ItemShelf::SetLeftArrowShown(bool on)
{
    // UpdateArrows may ask on every frame; returning here saves walking through the arrow's
    // components when nothing changes.
    if (on == leftArrowShown)
        return;
    leftArrowShown = on;
    SwitchArrow(leftArrow, on);
}

void ItemShelf::SetRightArrowShown(bool on)
{
    if (on == rightArrowShown)
        return;
    rightArrowShown = on;
    SwitchArrow(rightArrow, on);
}

// Keeps one button pressed at a time: the others are ended first, then the listener is told.
void ItemShelf::ButtonPressed(TouchButton* button, System::Object* payload)
{
    for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (TouchButton* other = ButtonOf((*items)[i]); IsAlive(other) && other != button)
            other->EndPress();
    if (IsAlive(listener))
        listener->OnPressBegan(button, payload);
}

// Passed on unchanged, as are the two events below; without a live listener they are dropped.
void ItemShelf::OnPressed(TouchButton* button, System::Object* payload)
{
    if (IsAlive(listener))
        listener->OnPressed(button, payload);
}

void ItemShelf::OnDragEnded(TouchButton* button, System::Object* payload)
{
    if (IsAlive(listener))
        listener->OnDragEnded(button, payload);
}

void ItemShelf::OnDropped(TouchButton* button, System::Object* payload, float x, float y, float z)
{
    if (IsAlive(listener))
        listener->OnDropped(button, payload, x, y, z);
}
}
