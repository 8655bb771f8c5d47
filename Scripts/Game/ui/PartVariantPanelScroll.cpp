/*
 * Turns the pointer into taps, drags and knob moves on the variant panel and slides its content
 * row. Update checks the game state and hands the pointer on: with the panel closed it can only
 * open it, otherwise it is tried on the buttons, the knob, the markers, the badges and the slots.
 * ScrollFrame moves the row by dragging, then by the speed left after a release, and last by
 * easing to snapTargetX. Content positions run from -hw, half the view's width, down to
 * GetScrollMinX.
 */
#include "Scripts/Game/buildtray/PartVariantPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/buildtray/PartVariantPanelInternal.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"

// The panel's pointer: taps on slots, badges and markers, dragging and snapping the scroll.
namespace Cobblecart
{
namespace
{
using part_variant_panel_internal::NewList;
using part_variant_panel_internal::RemoveAt;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Tests a square around the object's position and not its picture, edges included. An object that
// is inactive, or under an inactive parent, is never hit.
bool PanelHit(const Vector3& world, GameObject* target)
{
    if (!IsAlive(target) || !target->get_activeInHierarchy())
        return false;
    const Vector3 at = target->get_transform()->get_position();
    return std::fabs(world.x - at.x) <= PartVariantPanel::kHitHalfSize && std::fabs(world.y - at.y) <= PartVariantPanel::kHitHalfSize;
}

// Half the height of the world the panel is drawn in.
float ViewHalfHeight()
{
    if (LevelCamera* levelCamera = LevelCamera::Current())
        if (auto* camera = GetComponentOf<ZizavEngine::Camera>(levelCamera->get_gameObject()); camera != nullptr)
            return camera->get_orthographicSize();
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
        return LevelSceneLayout::Of(level)->viewHalfHeight;
    ZizavEngine::Camera* tagged = CachedBehaviour::get_taggedCamera();
    return IsAlive(tagged) ? tagged->get_orthographicSize() : 0.0f;
}

// Half the drawn width of the object's picture, as if it stood under the parent, whether it is
// active or not.
float WorldHalfWidth(GameObject* object, ZizavEngine::Transform* parent)
{
    auto* picture = GetComponentOf<ZizavEngine::SpriteRenderer>(object);
    if (!IsAlive(picture) || !IsAlive(picture->get_sprite()))
        return 0.0f;
    // Scales multiply up the parent chain, which lets a prefab be measured as if placed: an extent
    // of 1.5 at scale 0.5 under a parent of scale 2 gives 1.5.
    float scale = std::fabs(object->get_transform()->get_localScale().x);
    for (ZizavEngine::Transform* up = parent; IsAlive(up); up = up->get_parent())
        scale *= std::fabs(up->get_localScale().x);
    return picture->get_sprite()->get_bounds().m_Extents.x * scale;
}
}

void PartVariantPanel::Update()
{
    if (closing)
    {
        closing = false;
        GenericSingleton<GuiManager>::GetInstance()->UnregisterDialog(this);
    }
    LevelManager* level = LevelManager::Current();
    const std::int32_t state = IsAlive(level) ? level->get_GameState() : GameState::None;
    // PartVariants counts as building only while this panel is open; in that state with the panel
    // shut, the open button is hidden.
    const bool building = state == GameState::Building || (opened && state == GameState::PartVariants);
    if (!building)
    {
        Close();
        if (IsAlive(openButton) && openButton->get_activeSelf())
            openButton->SetActive(false);
        return;
    }
    if (!opened && IsAlive(openButton) && !openButton->get_activeSelf())
        openButton->SetActive(true);
    HandlePointer();
}

void PartVariantPanel::HandlePointer()
{
    const PointerRecord& pointer = GetPointerInput();
    if (!opened)
    {
        // Another dialog over the build screen takes the pointer first.
        if (!pointer.pressed || GuiManager::get_OpenDialogCount() > 0)
            return;
        if (!PanelHit(LevelBuildGrid(*LevelManager::Current()).ScreenToWorld(pointer), openButton))
            return;
        // The build screen's host opens the panel for the machine's parts.
        if (VariantPanelHost* host = GetComponentOf<VariantPanelHost>(openButton); host != nullptr)
            host->OpenPanel(nullptr, nullptr);
        else
            Open();
        return;
    }
    const Vector3 world = LevelBuildGrid(*LevelManager::Current()).ScreenToWorld(pointer);
    // Only a touch that went down on the open panel ends in a tap: the release of the touch
    // that opened it does not choose the slot that came up under it.
    const bool pressedHere = tapArmed || pointer.pressed;
    // On the release frame held is false, so the tap is disarmed for later, but pressedHere still
    // carries the old value and lets this release count.
    tapArmed = pointer.held && pressedHere;
    if (pointer.pressed && PanelHit(world, closeButton))
    {
        Close();
        return;
    }
    if (pointer.pressed && PanelHit(world, filterBar))
    {
        ToggleShowAll();
        return;
    }
    // The scroll bar's knob hears the pointer it was pressed with, as its own pointer events.
    DragHandle* knob = IsAlive(edgeIndicators) ? edgeIndicators->handle : nullptr;
    if (pointer.pressed && IsAlive(knob) && PanelHit(world, knob->get_gameObject()))
        knobHeld = true;
    // Once pressed, the knob keeps the pointer until the release, even when the pointer leaves it.
    // The row cannot be dragged meanwhile, but it still coasts and eases.
    if (knobHeld)
    {
        if (IsAlive(knob) && pointer.held)
            knob->OnPointerEvent(kPointerDrag, pointer.position);
        if (!pointer.held)
        {
            knobHeld = false;
            if (IsAlive(knob))
                knob->OnPointerEvent(kPointerClick, pointer.position);
        }
        ScrollFrame(pointer, false);
        return;
    }
    // A release that ends no drag is a tap: on a track marker, or on a slot.
    if (pointer.released && pressedHere && dragDistance <= kTapDragLimit && !TapMarker(world) && !TapBadge(world))
        for (std::int32_t e = 0; e < entryCount; ++e)
        {
            PartVariantPanelEntry* entry = (*entries)[e];
            for (std::int32_t slot = 0; slot < entry->count; ++slot)
                if (PanelHit(world, (*entry->views)[slot]) && IsSlotDrawn((*entry->views)[slot]))
                {
                    TapSlot(entry, slot);
                    // Ends the outer loop too, so one tap chooses one slot.
                    e = entryCount;
                    break;
                }
        }
    // This has to follow the tap test, because ScrollFrame clears dragDistance on the release. The
    // flag is read again as a tap may have changed it.
    if (opened)
        ScrollFrame(pointer, true);
}

// A hit marker uses up the tap even when it has no callback, so the slot under it is not chosen.
bool PartVariantPanel::TapMarker(const Vector3& world)
{
    if (!IsAlive(edgeIndicators))
        return false;
    for (std::int32_t i = 0; i < edgeIndicators->get_MarkerCount(); ++i)
    {
        GameObject* marker = edgeIndicators->GetMarker(i)->marker;
        if (!PanelHit(world, marker))
            continue;
        if (CallbackHolder* holder = GetComponentOf<CallbackHolder>(marker); holder != nullptr)
            holder->Activate();
        return true;
    }
    return false;
}

void PartVariantPanel::ScrollFrame(const PointerRecord& pointer, bool mayDrag)
{
    if (mayDrag && pointer.held)
    {
        // A drag must start inside the panel but may leave it. Its first frame has lastPointer at
        // the pointer itself, so the row does not jump.
        if (!dragging && IsPointerInPanel(pointer.position))
        {
            lastPointer = ZizavEngine::Vector2 {pointer.position.x, pointer.position.y};
            dragging = true;
            if (dragStarted != nullptr)
                dragStarted->Invoke();
        }
        if (dragging)
        {
            // Both points are converted in the same frame. Their difference is a distance per
            // frame, not per second, and stays in velocity after the release.
            const float before = WorldOf(Vector3 {lastPointer.x, lastPointer.y, 0.0f}).x;
            const float now = WorldOf(pointer.position).x;
            lastPointer = ZizavEngine::Vector2 {pointer.position.x, pointer.position.y};
            velocity = now - before;
            // Lengths add up without sign, so moving out and back again is still no tap.
            dragDistance += std::fabs(velocity);
            if (velocity != 0.0f && !std::isnan(velocity))
                ScrollBy(velocity, true);
        }
    }
    if (!pointer.held)
    {
        if (dragging)
        {
            dragDistance = 0.0f;
            dragging = false;
        }
    }
    else if (dragging)
        return;
    // Coasting: with a divisor of 10 a velocity of 1 goes to 0.9, then 0.81, until it is 0.1 or
    // less and snapping takes over.
    if (std::fabs(velocity) > 0.1f)
    {
        ScrollBy(velocity, true);
        // A divisor below one would not slow the row down: it stops.
        velocity -= inertiaDivisor > 0 ? velocity / static_cast<float>(inertiaDivisor) : velocity;
        return;
    }
    // The row stands d from its target and should stand s from it after this frame: with d 2 and s
    // 1.5 it moves by -0.5. The step is unbounded so that it does not choose a new target.
    const float d = get_ContentX() - snapTargetX;
    const float s = ZizavEngine::Mathf::SmoothDamp(d, 0.0f, snapVelocity, 0.2f);
    ScrollBy(s - d, false);
}

Vector3 PartVariantPanel::WorldOf(Vector3 screenPosition)
{
    return DragHandle::ScreenToWorld(screenPosition);
}

// The screen's aspect turns the half height into a half width: 10 on a 1920 by 1080 screen gives
// about 17.8, less viewMargin. The buttons and the board can narrow it further.
float PartVariantPanel::GetHalfViewWidth()
{
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float hw = (height > 0.0f ? ViewHalfHeight() * width / height : 0.0f) - viewMargin;
    return std::min(hw, GetHalfViewRoom());
}

// The nearest obstacle on either side decides, since the view is symmetric about its centre. A
// button 12 away with half width 1 leaves 11, and slots of half width 1.5 bring that to 9.5.
// Without a view there is no limit.
float PartVariantPanel::GetHalfViewRoom()
{
    ZizavEngine::Transform* view = IsAlive(content) ? content->get_parent() : nullptr;
    if (!IsAlive(view))
        return std::numeric_limits<float>::infinity();
    const float centre = view->get_position().x;
    float room = std::numeric_limits<float>::infinity();
    // The buttons keep their place while hidden: the filter's bar comes and goes with a filter.
    for (GameObject* button : {filterBar, closeButton})
        if (IsAlive(button))
            room = std::min(room, std::fabs(button->get_transform()->get_position().x - centre) - WorldHalfWidth(button, button->get_transform()->get_parent()));
    if (IsAlive(board))
    {
        const float boardX = board->get_transform()->get_position().x;
        const float inner = Manifest::Variants::kBoardInnerSize[0] * 0.5f;
        room = std::min({room, boardX + inner - centre, centre - (boardX - inner)});
    }
    // A slot whose middle stands on the edge reaches half its width past it.
    float slotHalf = 0.0f;
    for (std::int32_t category = 0; category < kCategoryCount; ++category)
        if (GameObject* slot = GetSlotPrefab(category); IsAlive(slot))
            slotHalf = std::max(slotHalf, WorldHalfWidth(slot, content));
    return room - slotHalf;
}

// At this position the row's end stands at the right edge. With hw 8 and contentWidth 30 that is
// -22; a width of 10 is less than the view's 16, so both limits become -8.
float PartVariantPanel::GetScrollMinX()
{
    const float hw = GetHalfViewWidth();
    return hw <= contentWidth - hw ? -(contentWidth - hw) : -hw;
}

// The row's start is 0 and its end 1: with hw 8 and a minimum of -22, x -15 gives 7 / 14, or 0.5.
// A row with no span reports the middle, which avoids a division by zero.
float PartVariantPanel::GetScrollFraction(float x)
{
    const float hw = GetHalfViewWidth();
    const float span = GetScrollMinX() + hw;
    if (span == 0.0f)
        return 0.5f;
    return ZizavEngine::Mathf::Clamp01((-hw - x) / std::fabs(span));
}

float PartVariantPanel::get_ContentX()
{
    return IsAlive(content) ? content->get_localPosition().x : 0.0f;
}

bool PartVariantPanel::IsPointerInPanel(Vector3 screenPosition)
{
    const Vector3 local = ZizavEngine::Matrix4x4Math::MultiplyPoint3x4(get_transform()->get_worldToLocalMatrix(), WorldOf(screenPosition));
    return local.y > -6.0f && local.y < 6.5f;
}

void PartVariantPanel::ScrollBy(float dx, bool bounded)
{
    if (!IsAlive(content))
        return;
    const Vector3 at = content->get_localPosition();
    // The limit is tested on the position before the step, so one step may pass it; from there
    // only a move back is let through. A refused step ends the coasting and leaves a target for
    // ScrollFrame to ease back to.
    if (bounded && ((dx < 0.0f && at.x < GetScrollMinX() - overscroll) || (dx > 0.0f && at.x > overscroll - GetHalfViewWidth())))
    {
        velocity = 0.0f;
        snapTargetX = GetSnapTargetForContent();
        return;
    }
    content->set_localPosition(Vector3 {at.x + dx, at.y, at.z});
    ShowSlotsInView();
    if (scrollChanged != nullptr)
        scrollChanged->Invoke(GetScrollFraction(at.x + dx));
    // Unbounded callers have set snapTargetX themselves, and it must outlive their step.
    if (bounded)
        snapTargetX = GetSnapTargetForContent();
}

// A column at p stands at p + x in the view, so it is |p + x + hw| from the left edge. With hw 8,
// x -13 and columns at 2, 6 and 10 the distances are 3, 1 and 5: the second is chosen, giving -14
// before the shift for later columns.
float PartVariantPanel::GetSnapTarget(float x)
{
    const float hw = GetHalfViewWidth();
    const float lo = GetScrollMinX();
    const float hi = -hw;
    const std::int32_t count = get_ColumnCount();
    if (count == 0)
        return ZizavEngine::Mathf::Clamp(lo, lo, hi);
    // The nearest column to the left edge, scanning until the distance stops falling.
    std::int32_t chosen = 0;
    float best = std::fabs((*columnPositions)[0] + x + hw);
    for (std::int32_t i = 1; i < count; ++i)
    {
        const float distance = std::fabs((*columnPositions)[i] + x + hw);
        // This early stop needs columnPositions to rise from left to right. On a tie the earlier
        // column stays.
        if (!(distance < best))
            break;
        best = distance;
        chosen = i;
    }
    float target = -hw - (*columnPositions)[chosen];
    if (chosen > 0)
        target += -viewMargin + cellExtent;
    return ZizavEngine::Mathf::Clamp(target, lo, hi);
}

// The negated position would put the column in the middle of the view, and the snap target is
// taken from there. The jump happens at once, with velocity cleared so that no coasting carries it
// on.
void PartVariantPanel::ScrollToColumn(ZizavEngine::Transform* column)
{
    if (!IsAlive(column))
        return;
    snapTargetX = GetSnapTarget(-column->get_localPosition().x);
    velocity = 0.0f;
    ScrollBy(snapTargetX - get_ContentX(), false);
}

// Reverses GetScrollFraction but only sets the target, snapped to a column; ScrollFrame glides
// there over the next frames.
void PartVariantPanel::ScrollToFraction(float fraction)
{
    velocity = 0.0f;
    const float hw = GetHalfViewWidth();
    snapTargetX = GetSnapTarget(-hw - std::fabs(GetScrollMinX() + hw) * fraction);
}

// Adds to the lists and clears nothing, so they must be emptied before a rebuild. Slots and
// markers are added in pairs, which GetIndicator relies on.
void PartVariantPanel::UpdateIndicators()
{
    if (badges == nullptr || !IsAlive(edgeIndicators))
        return;
    if (indicatorSlots == nullptr)
    {
        indicatorSlots = NewList<GameObject*>();
        indicatorMarkers = NewList<GameObject*>();
    }
    for (std::int32_t i = 0; i < badges->Count(); ++i)
    {
        GameObject* badge = (*badges)[i];
        if (!IsAlive(badge))
        {
            RemoveAt(badges, i--);
            continue;
        }
        // The badge stands in its slot's marker holder.
        ZizavEngine::Transform* holder = badge->get_transform()->get_parent();
        ZizavEngine::Transform* slot = IsAlive(holder) ? holder->get_parent() : nullptr;
        if (!badge->get_activeInHierarchy() || !IsAlive(slot))
            continue;
        // The marker shows where the row is when the slot stands at the left edge: with hw 8 and a
        // minimum of -22, a slot at 7 gives -15 and so 0.5.
        const float fraction = GetScrollFraction(-GetHalfViewWidth() - slot->get_localPosition().x);
        indicatorSlots->Add(slot->get_gameObject());
        indicatorMarkers->Add(edgeIndicators->AddMarker(fraction));
    }
}

void PartVariantPanel::ClearBadges()
{
    while (badges != nullptr && badges->Count() > 0)
    {
        if (IsAlive((*badges)[0]))
            ZizavEngine::Object::Destroy((*badges)[0]);
        RemoveAt(badges, 0);
    }
    if (indicatorSlots != nullptr)
    {
        indicatorSlots->Clear();
        indicatorMarkers->Clear();
    }
    if (IsAlive(edgeIndicators))
        edgeIndicators->ClearMarkers();
}

// Matches the slot by identity; null means it has no marker on the track.
GameObject* PartVariantPanel::GetIndicator(GameObject* slot)
{
    for (std::int32_t i = 0; indicatorSlots != nullptr && i < indicatorSlots->Count(); ++i)
        if ((*indicatorSlots)[i] == slot)
            return (*indicatorMarkers)[i];
    return nullptr;
}
}
