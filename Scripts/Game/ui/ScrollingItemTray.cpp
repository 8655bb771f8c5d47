/*
 * Lays out a tray of items in one or more rows and scrolls it sideways by drag, by coasting after
 * a drag and by paging with two arrows. All three change scrollOffset, where a larger value moves
 * the content to the left, and Layout turns it into item positions. On each Update the movement
 * comes first, then UpdateArrows clamps the offset at the ends and decides which arrows show. The
 * atStart and atEnd flags remember a clamp, so whatever moves the content clears them. Destroyed
 * items are dropped from the list whenever the items are counted.
 */
#include "Scripts/Game/buildtray/ScrollingItemTray.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

namespace
{
// In world units, the distance the pointer must travel before a press counts as a drag.
constexpr float kDragThreshold = 0.5f;
constexpr float kUpwardShare = 2.5f;
// In seconds, how far back the drag speed is measured.
constexpr float kSampleWindow = 0.1f;
constexpr float kCoastStop = 0.01f;
constexpr float kCoastDecay = 0.9f;
constexpr float kFrameSeconds = 0.016666668f;
constexpr float kPageReach = 3.0f;
// Must stay larger than the 0.001 tolerance in UpdateArrows, so that a page to the end trips the
// clamp there and hides the arrow.
constexpr float kPageOvershoot = 0.01f;
constexpr float kPageSpeed = 4.0f;
constexpr float kOutOfSight = 100000.0f;

ZizavEngine::Collider* ColliderOf(GameObject* object)
{
    return IsAlive(object) ? GetComponentOf<ZizavEngine::Collider>(object) : nullptr;
}

TrayItem* ItemOf(GameObject* object)
{
    return IsAlive(object) ? GetComponentOf<TrayItem>(object) : nullptr;
}
}

void ScrollingItemTray::Ctor()
{
    columns = 10;
    cellSize = ZizavEngine::Vector2 {10.0f, 10.0f};
    previewCount = 20;
    multiRowCount = 1;
    fitToScreen = true;
    items = plat::do2rur::New<ItemList>();
    samples = plat::do2rur::New<SampleQueue>();
    scrollable = true;
    rows = 1;
    itemScale = 1.0f;
    // A value that is not above zero means not measured yet; see GetVisibleWidth.
    cachedWidth = -1.0f;
}

GameObject* ScrollingItemTray::MeasuredChild(GameObject* arrow)
{
    ZizavEngine::Transform* child = IsAlive(arrow) ? arrow->get_transform()->Find(System::String::New(kArrowBoundsName)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

// With fitToScreen the width follows from a view 20 units high: 1024 × 768 gives 26.67 less the
// margins, worked out anew on each call. Otherwise it is the distance between the outer edges of
// the two arrows, measured once and kept. A missing arrow collider gives 0 without storing it, so
// the next call measures again.
float ScrollingItemTray::GetVisibleWidth()
{
    if (fitToScreen)
    {
        const float height = static_cast<float>(ZizavEngine::Screen::get_height());
        return height > 0.0f ? static_cast<float>(ZizavEngine::Screen::get_width()) * 20.0f / height - leftMargin - rightMargin : 0.0f;
    }
    if (cachedWidth > 0.0f)
        return cachedWidth;
    ZizavEngine::Collider* left = ColliderOf(MeasuredChild(leftArrow));
    ZizavEngine::Collider* right = ColliderOf(MeasuredChild(rightArrow));
    if (left == nullptr || right == nullptr)
        return 0.0f;
    const ZizavEngine::Bounds a = left->get_bounds(), b = right->get_bounds();
    cachedWidth = (b.m_Center.x + b.m_Extents.x) - (a.m_Center.x - a.m_Extents.x);
    return cachedWidth;
}

void ScrollingItemTray::Start()
{
    // The arrow's drawn size is its measured child's collider, already turned with the child.
    if (ZizavEngine::Collider* measured = ColliderOf(MeasuredChild(leftArrow)))
        arrowWidth = std::fabs(2.0f * measured->get_bounds().m_Extents.x);
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    if (fitToScreen && height > 0.0f && cellSize.x * static_cast<float>(columns) * 0.5f > static_cast<float>(ZizavEngine::Screen::get_width()) * 10.0f / height - leftMargin - rightMargin)
    {
        // Half the difference of the margins centres the tray between them: margins of 3 on the
        // left and 1 on the right shift it by 1.
        const float shift = leftMargin * 0.5f - rightMargin * 0.5f;
        for (GameObject* moved : {get_gameObject(), background})
            if (IsAlive(moved))
            {
                const Vector3 at = moved->get_transform()->get_localPosition();
                moved->get_transform()->set_localPosition(Vector3 {at.x + shift, at.y, at.z});
            }
    }
    const float visible = GetVisibleWidth();
    viewWidth = visible - arrowWidth * 2.5f;
    // This is the smallest allowed offset less 0.01, so UpdateArrows below finds the content past
    // its start, clamps it and hides the left arrow.
    scrollOffset = cellSize.x * static_cast<float>(columns) * -0.5f - (arrowWidth - visible * 0.5f) - 0.01f;
    UpdateArrows();
}

// The interface pointer cannot tell whether its owner still exists. The owner's object is kept
// beside it and checked before the listener is called.
void ScrollingItemTray::SetListener(ITrayListener* owner, ZizavEngine::Object* ownerObject)
{
    listener = owner;
    listenerObject = ownerObject;
}

// Closes the gaps in place and keeps the order. The freed slots are set to null so that the list
// does not hold on to the objects, and _version is raised, as the list's own methods do, so that a
// running enumeration notices the change.
void ScrollingItemTray::DropDestroyed()
{
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < items->Count(); ++i)
        if (GameObject* held = (*items)[i]; IsAlive(held))
            (*items)[kept++] = held;
    for (std::int32_t i = kept; i < items->Count(); ++i)
        (*items)[i] = nullptr;
    if (kept != items->Count())
    {
        items->_size = kept;
        ++items->_version;
    }
}

std::int32_t ScrollingItemTray::GetItemCount()
{
    DropDestroyed();
    return items->Count();
}

// The bounds check calls GetItemCount, which drops destroyed items first, so an index can refer to
// another item than it did before a destruction.
GameObject* ScrollingItemTray::GetItem(std::int32_t index)
{
    return index >= 0 && index < GetItemCount() ? (*items)[index] : nullptr;
}

// The item's scale is multiplied by itemScale here, so adding the same item twice would scale it
// twice and list it twice.
void ScrollingItemTray::AddItem(TrayItem* item)
{
    if (!IsAlive(item))
        return;
    ZizavEngine::Transform* moved = item->get_transform();
    const Vector3 scale = moved->get_localScale();
    moved->set_localScale(Vector3 {scale.x * itemScale, scale.y * itemScale, scale.z * itemScale});
    item->SetTray(this);
    items->Add(item->get_gameObject());
    Layout(false);
}

void ScrollingItemTray::RemoveItem(TrayItem* item)
{
    if (!IsAlive(item))
        return;
    item->SetTray(nullptr);
    // The object leaves the list before it is destroyed, so the layout below does not depend on
    // when the destruction takes effect.
    GameObject* removed = item->get_gameObject();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < items->Count(); ++i)
        if ((*items)[i] != removed)
            (*items)[kept++] = (*items)[i];
    for (std::int32_t i = kept; i < items->Count(); ++i)
        (*items)[i] = nullptr;
    items->_size = kept;
    ++items->_version;
    ZizavEngine::Object::Destroy(removed);
    Layout(false);
}

// No layout runs here: columns and scrollOffset keep their values until something else changes
// them.
void ScrollingItemTray::Clear()
{
    for (std::int32_t i = 0; i < items->Count(); ++i)
        if (IsAlive((*items)[i]))
            ZizavEngine::Object::Destroy((*items)[i]);
    items->Clear();
}

GameObject* ScrollingItemTray::FindItemObject(PartCounter* entry)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (TrayItem* item = ItemOf((*items)[i]); item != nullptr && item->get_Entry() == entry)
            return (*items)[i];
    return nullptr;
}

// If several items share the entry, each match deselects the others in turn, so the last one stays
// selected.
void ScrollingItemTray::SelectItem(PartCounter* entry)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (TrayItem* item = ItemOf((*items)[i]); item != nullptr && item->get_Entry() == entry)
        {
            SelectComponent(item, entry);
            item->Select();
        }
}

// The order is: other items deselected, listener told, event sent. SelectItem calls Select on the
// item itself after that. Without an entry the listener is still told, but no event goes out.
void ScrollingItemTray::SelectComponent(TrayItem* item, PartCounter* entry)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (TrayItem* other = ItemOf((*items)[i]); other != nullptr && other != item)
            other->Deselect();
    if (listener != nullptr && IsAlive(listenerObject))
        listener->OnItemSelected(item);
    if (entry != nullptr)
        TypedEvent<PartSelectedEvent>::Send(PartSelectedEvent {entry->PartType()});
}

void ScrollingItemTray::DeselectAll()
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (TrayItem* item = ItemOf((*items)[i]))
            item->Deselect();
}

// Items already in the tray keep their scale, because AddItem is what applies it. Set the scale
// before adding items.
void ScrollingItemTray::SetItemScale(float scale)
{
    itemScale = scale;
    cellSize = ZizavEngine::Vector2 {cellSize.x * scale, cellSize.y * scale};
}

void ScrollingItemTray::Layout(bool preview)
{
    // The editor's preview draws cells only; there is no editor here.
    if (preview)
        return;
    const std::int32_t count = GetItemCount();
    columns = count;
    viewWidth = GetVisibleWidth() - arrowWidth * 2.5f;
    // A cell narrower than one unit would divide by zero: it counts as one unit.
    const std::int32_t fit = static_cast<std::int32_t>(viewWidth) / std::max(static_cast<std::int32_t>(cellSize.x), 1);
    // A single row is kept only while at least three cells stay spare. With fit 6, three items
    // stay in one row; four items wrap when multiRowCount is 2, into (4 + 1) / 2 = 2 columns,
    // rounded up so that no item is left over.
    if (fit - 3 < columns)
    {
        rows = std::max(multiRowCount, 1);
        columns = (count + rows - 1) / rows;
    }
    else
        rows = 1;
    PositionArrows();
    const Vector3 at = get_transform()->get_position();
    float slotHeight = 0.0f;
    if (IsAlive(slotPrototype))
    {
        MeshSprite* sprite = GetComponentOf<MeshSprite>(slotPrototype);
        slotHeight = sprite != nullptr ? ScreenScale::GetScaleFactor(sprite).y : slotPrototype->get_transform()->get_localScale().y;
    }
    // At offset 0 the columns are centred on the tray: three columns of width 4 stand at -4, 0 and
    // 4.
    const float x0 = at.x - (scrollOffset + cellSize.x * static_cast<float>(columns - 1) * 0.5f);
    // The first row is the highest and the last one stands at the tray's own level, so extra rows
    // grow upward.
    const float y0 = at.y - 0.5f * slotHeight + cellSize.y * static_cast<float>(rows - 1);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t row = columns > 0 ? i / columns : 0;
        const std::int32_t column = columns > 0 ? i % columns : 0;
        const Vector3 placed = row < rows ? Vector3 {x0 + cellSize.x * static_cast<float>(column), y0 - cellSize.y * static_cast<float>(row), at.z} : Vector3 {kOutOfSight, 0.0f, 0.0f};
        (*items)[i]->get_transform()->set_position(placed);
    }
}

void ScrollingItemTray::PositionArrows()
{
    const float visible = GetVisibleWidth();
    // The arrows stand just inside the two ends of the visible width, each by half its own width.
    const std::pair<GameObject*, float> arrows[] = {{leftArrow, arrowWidth * 0.5f - visible * 0.5f}, {rightArrow, visible * 0.5f - arrowWidth * 0.5f}};
    for (const auto& [arrow, x] : arrows)
        if (IsAlive(arrow))
        {
            const Vector3 at = arrow->get_transform()->get_localPosition();
            arrow->get_transform()->set_localPosition(Vector3 {x, at.y, at.z});
        }
    if (IsAlive(background))
    {
        const Vector3 at = background->get_transform()->get_localPosition();
        // The background rises by half a cell for each extra row, which keeps it centred behind
        // them: three rows of height 10 raise it by 10.
        background->get_transform()->set_localPosition(Vector3 {at.x, rows >= 2 ? static_cast<float>(rows - 1) * 0.5f * cellSize.y : 0.0f, at.z});
    }
}

void ScrollingItemTray::UpdateArrows()
{
    const float left = -0.5f * cellSize.x * static_cast<float>(columns);
    const float visible = GetVisibleWidth();
    // The content is wider than the visible part, so scrolling is needed.
    if (left < -0.5f * visible)
    {
        for (GameObject* arrow : {leftArrow, rightArrow})
            if (IsAlive(arrow) && !arrow->get_activeSelf())
                arrow->SetActive(true);
        // The visuals come on the first time the arrows are shown.
        if (!leftArrowShown && !atStart)
            SetLeftArrowShown(true);
        if (!rightArrowShown && !atEnd)
            SetRightArrowShown(true);
        scrollable = true;
    }
    else
    {
        if ((IsAlive(leftArrow) && leftArrow->get_activeSelf()) || (IsAlive(rightArrow) && rightArrow->get_activeSelf()))
        {
            // The offset goes back to 0 before the arrows are switched off, and the items are laid
            // out again only if something was moving or scrolled.
            const bool moved = scrollOffset != 0.0f || velocity != 0.0f;
            scrollOffset = 0.0f;
            velocity = 0.0f;
            if (moved)
                Layout(false);
            for (GameObject* arrow : {leftArrow, rightArrow})
                if (IsAlive(arrow))
                    arrow->SetActive(false);
        }
        scrollable = false;
    }
    if (!scrollable)
    {
        // Centred, the content is clamped at neither end: a tray that grows wide again shows
        // both arrows (a clamp kept from before would hide an arrow with items beyond it).
        scrollOffset = 0.0f;
        atStart = false;
        atEnd = false;
        return;
    }
    const float leftEdge = arrowWidth - visible * 0.5f;
    // Tests whether content still reaches past the left arrow. With 10 columns of width 4, a
    // visible width of 30 and arrows of width 2, left is -20 and leftEdge is -13, so the offset is
    // held at -7 or more, and by the mirrored test below at 7 or less. Sitting exactly on the
    // limit passes this test, which is why atStart is needed to keep the arrow hidden.
    if ((left - scrollOffset) - leftEdge <= 0.001f)
    {
        if (!atStart)
            SetLeftArrowShown(true);
    }
    else
    {
        velocity = 0.0f;
        scrollOffset = left - leftEdge;
        SetLeftArrowShown(false);
        atStart = true;
        Layout(false);
    }
    const float rightEdge = visible * 0.5f - arrowWidth;
    if ((-left - scrollOffset) - rightEdge >= -0.001f)
    {
        if (!atEnd)
            SetRightArrowShown(true);
    }
    else
    {
        velocity = 0.0f;
        scrollOffset = -left - rightEdge;
        SetRightArrowShown(false);
        atEnd = true;
        Layout(false);
    }
}

// Switches renderers and colliders through the whole subtree but leaves the objects active. A
// hidden arrow is not drawn and its colliders are off, while UpdateArrows keeps using the active
// state for whether the tray scrolls at all.
void ScrollingItemTray::SetShown(GameObject* arrow, bool on)
{
    if (!IsAlive(arrow))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(arrow))
        renderer->set_enabled(on);
    if (ZizavEngine::Collider* collider = ColliderOf(arrow))
        collider->set_enabled(on);
    ZizavEngine::Transform* own = arrow->get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        SetShown(own->GetChild(i)->get_gameObject(), on);
}

void ScrollingItemTray::SetLeftArrowShown(bool on)
{
    if (leftArrowShown == on)
        return;
    leftArrowShown = on;
    SetShown(leftArrow, on);
}

void ScrollingItemTray::SetRightArrowShown(bool on)
{
    if (rightArrowShown == on)
        return;
    rightArrowShown = on;
    SetShown(rightArrow, on);
}

void ScrollingItemTray::ResetArrows()
{
    // Both flags are set to true first because the setters return early when nothing changes. This
    // forces both arrows to be hidden, and UpdateArrows then shows the ones that are needed.
    leftArrowShown = true;
    rightArrowShown = true;
    SetLeftArrowShown(false);
    SetRightArrowShown(false);
    UpdateArrows();
}

void ScrollingItemTray::PageLeft()
{
    // Leaving the right end must clear its flag, or UpdateArrows would not bring the right arrow
    // back.
    atEnd = false;
    layoutPending = true;
    StartPage(-1.0f);
}

void ScrollingItemTray::PageRight()
{
    atStart = false;
    layoutPending = true;
    StartPage(1.0f);
}

void ScrollingItemTray::StartPage(float direction)
{
    const float visible = GetVisibleWidth();
    // A page is half the view width. The direction of 1 or -1 mirrors the limits, so one set of
    // formulas serves both sides.
    float target = scrollOffset + direction * viewWidth * 0.5f;
    const float limitContent = direction * cellSize.x * static_cast<float>(columns) * 0.5f;
    const float limitEdge = direction * (visible * 0.5f - arrowWidth);
    // A page that would stop just short of the end goes all the way; none passes it.
    if (std::fabs((limitContent - target) - limitEdge) < kPageReach)
        target += direction * kPageReach;
    if (direction * (target - (limitContent - limitEdge)) > 0.0f)
        target = limitContent - limitEdge + direction * kPageOvershoot;
    targetOffset = target;
    animating = true;
    startOffset = scrollOffset;
    animationStart = ZizavEngine::Time::get_time();
}

Vector3 ScrollingItemTray::PointerWorldPoint()
{
    const PointerRecord& pointer = GetPointerInput();
    // The tray stands in the level's world, which the level's camera shows.
    if (LevelCamera* camera = LevelCamera::Current())
        return camera->ScreenToWorld(pointer.position, pointer.screenWidth, pointer.screenHeight);
    if (ZizavEngine::Camera* gui = GuiManager::FindTaggedComponent())
        return gui->ScreenToWorldPoint(pointer.position);
    return pointer.position;
}

void ScrollingItemTray::OnPointerDown(std::int32_t id)
{
    // Only pointer 0 can drag, and only when the content is wider than the view.
    if (id != 0 || !scrollable)
        return;
    pointerHeld = true;
    pressPoint = PointerWorldPoint();
    offsetAtPress = scrollOffset;
    dragStarted = false;
    horizontalDrag = false;
    // An earlier drag's samples would set this drag's speed.
    while (samples->get_Count() > 0)
        samples->Dequeue();
}

void ScrollingItemTray::Animate()
{
    const float now = ZizavEngine::Time::get_time();
    // A full page takes 0.25 seconds and a shorter one proportionally less. The lower bound of 0.1
    // also avoids dividing by zero when the tray is already at its target.
    float t = (now - animationStart) * kPageSpeed / std::max(std::fabs(startOffset - targetOffset) / (viewWidth * 0.5f), 0.1f);
    if (t > 1.0f)
    {
        animating = false;
        t = 1.0f;
    }
    scrollOffset = ZizavEngine::Mathf::Lerp(startOffset, targetOffset, t);
    Layout(false);
}

void ScrollingItemTray::TrackPress()
{
    const PointerRecord& pointer = GetPointerInput();
    const Vector3 p = PointerWorldPoint();
    if (!dragStarted)
    {
        const float dx = pressPoint.x - p.x, dy = pressPoint.y - p.y, dz = pressPoint.z - p.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > kDragThreshold)
        {
            dragStarted = true;
            // A mainly upward drag hands the item over to the owner.
            if (std::fabs(pressPoint.x - p.x) < (p.y - pressPoint.y) * kUpwardShare)
                pointerHeld = false;
            else
                horizontalDrag = true;
        }
    }
    if (horizontalDrag)
    {
        const float now = ZizavEngine::Time::get_time();
        // Worked out from the press point and not from the last frame, so rounding does not add
        // up. Moving the pointer 3 to the left raises the offset by 3.
        const float moved = (pressPoint.x - p.x) + offsetAtPress;
        if (moved != scrollOffset)
        {
            atStart = false;
            atEnd = false;
        }
        scrollOffset = moved;
        // The samples are in order of time, so the oldest is at the head and dropping can stop at
        // the first one still inside the window.
        while (samples->get_Count() > 0 && samples->_array->Data()[samples->_head]->time < now - kSampleWindow)
            samples->Dequeue();
        if (samples->get_Count() > 0)
            if (ScrollSample* oldest = samples->_array->Data()[samples->_head]; oldest->time < now)
                velocity = (scrollOffset - oldest->offset) / (now - oldest->time);
        auto* sample = plat::do2rur::New<ScrollSample>();
        sample->Ctor(now, scrollOffset);
        samples->Enqueue(sample);
        Layout(false);
    }
    if (pointer.released || !pointer.held)
        pointerHeld = false;
}

void ScrollingItemTray::Coast()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    const float step = dt * velocity;
    if (step != 0.0f)
    {
        atStart = false;
        atEnd = false;
    }
    scrollOffset += step;
    // The decay follows elapsed time, not frames: 1/60 second leaves 0.9 of the speed, and one
    // frame of 1/30 second leaves 0.81.
    velocity *= std::pow(kCoastDecay, dt / kFrameSeconds);
    Layout(false);
}

void ScrollingItemTray::Update()
{
    if (animating)
        Animate();
    // Coasting waits until the press has ended, so it starts on the Update after the release.
    if (pointerHeld)
        TrackPress();
    else if (std::fabs(velocity) > kCoastStop)
        Coast();
    // Has to follow the movement above, so that an offset past either end is clamped in the same
    // frame. The pending layout comes last and uses the clamped offset.
    UpdateArrows();
    if (layoutPending)
    {
        Layout(false);
        layoutPending = false;
    }
}
}
