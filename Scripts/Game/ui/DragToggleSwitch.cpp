/*
 * Drives a switch that can be tapped or dragged. OnInput sends pointer events to Press and Drag,
 * which move the handle and tell the target; Update then eases the handle to the side given by
 * IsOn. While dragging is set, the pointer owns the handle and Update does not ease it. Awake has
 * to run first, as it finds the handle and its two end positions.
 */
#include "Scripts/Game/ui/DragToggleSwitch.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
constexpr std::int32_t kToggleSettleFrames = 4;
}

void DragToggleSwitch::Awake()
{
    guiCamera = GuiManager::FindTaggedComponent();
    ZizavEngine::Transform* own = get_transform();
    handle = own->Find(System::String::New(kHandleName));
    offMarker = own->Find(System::String::New(kOffMarkerName));
    onMarker = own->Find(System::String::New(kOnMarkerName));
    if (IsAlive(handle))
    {
        offPosition = handle->get_localPosition();
        // The on position mirrors the off position, so the handle has to be placed left of the
        // centre: a start at x -2 gives an on position of 2.
        onPosition = Vector3 {std::fabs(offPosition.x), offPosition.y, 0.0f};
    }
}

void DragToggleSwitch::SnapHandle()
{
    if (IsAlive(handle))
        handle->set_localPosition(IsOn() ? onPosition : offPosition);
}

void DragToggleSwitch::OnInput(std::int32_t type, float x, float y, float z)
{
    // Events are dropped while the target is busy, releases included.
    if (!IsAlive(handle) || (IsAlive(target) && target->get_IsBusy()))
        return;
    if (type == kPointerPress)
        Press(true, Vector3 {x, y, z});
    else if (type == kPointerClick)
        Press(false, Vector3 {x, y, z});
    else if (type == kPointerDrag)
        Drag(Vector3 {x, y, z});
}

void DragToggleSwitch::PlayClick()
{
    ++clicks;
    if (IsAlive(clickSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(clickSound);
}

void DragToggleSwitch::Press(bool down, Vector3 pointer)
{
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (down)
    {
        // Kept so that the release can tell whether dragging has already changed the state.
        wasOnAtPress = IsOn();
        pressTime = now;
        lastPointer = pointer;
        dragging = true;
        if (IsAlive(target))
            target->BeginDrag();
        return;
    }
    if (!dragging)
        return;
    dragging = false;
    const Vector3 at = get_transform()->get_position();
    // The pointer is in screen pixels, so the switch's centre has to be converted as well before
    // they are compared.
    const float sx = IsAlive(guiCamera) ? guiCamera->WorldToScreenPoint(at).x : at.x;
    const bool on = IsOn();
    // The far side is the one the handle is not on. With the centre at 400 and the switch off, a
    // release at 430 counts and one at 370 does not.
    const bool farSide = on ? pointer.x < sx : pointer.x > sx;
    // Only a short tap toggles, and only if the state is the same as at the press; otherwise a
    // drag that had already flipped the switch would flip it back.
    const bool toggle = on == wasOnAtPress && tapTime > now - pressTime && farSide;
    if (toggle && IsAlive(clickSound))
        PlayClick();
    if (toggle)
        settleDelay = kToggleSettleFrames;
    // Told after every release that ends a drag, toggled or not, to match the BeginDrag sent at
    // the press.
    if (IsAlive(target))
        target->EndDrag(toggle);
}

void DragToggleSwitch::Drag(Vector3 pointer)
{
    if (!dragging)
        return;
    const float height = static_cast<float>(std::max(ZizavEngine::Screen::get_height(), 1));
    // Screen height stands for 20 world units: on a screen 1000 pixels high, 50 pixels move the
    // handle by 1. The height is kept at 1 or more to avoid dividing by zero.
    const float dx = (pointer.x - lastPointer.x) * (20.0f / height);
    handle->set_position(handle->get_position() + Vector3 {dx, 0.0f, 0.0f});
    const Vector3 local = handle->get_localPosition();
    if (local.x < offPosition.x)
        handle->set_localPosition(offPosition);
    else if (local.x > onPosition.x)
        handle->set_localPosition(onPosition);
    // Stored even when the handle was held at an end, so it moves back as soon as the pointer
    // turns round.
    lastPointer = pointer;
    // With ends at -2 and 2, a handle at 1 gives 0.5, and the range is -1 to 1. An on position of
    // 0 would divide by zero, so nothing is sent then.
    if (IsAlive(target) && onPosition.x != 0.0f)
        target->SetDragFraction(handle->get_localPosition().x / onPosition.x);
}

void DragToggleSwitch::Update()
{
    const bool on = IsOn();
    const float step = 20.0f * ZizavEngine::Time::get_deltaTime();
    const Vector3 big {1.2f, 1.2f, 1.2f}, normal {1.0f, 1.0f, 1.0f};
    if (IsAlive(offMarker))
        offMarker->set_localScale(ZizavEngine::Vector3Math::Lerp(offMarker->get_localScale(), on ? normal : big, step));
    if (IsAlive(onMarker))
        onMarker->set_localScale(ZizavEngine::Vector3Math::Lerp(onMarker->get_localScale(), on ? big : normal, step));
    if (dragging)
    {
        const float now = ZizavEngine::Time::get_realtimeSinceStartup();
        if (on != lastOn && IsAlive(clickSound))
        {
            ZizavEngine::AudioClip* clip = clickSound->get_clip();
            const float length = IsAlive(clip) ? clip->get_length() : 0.0f;
            // Limits the clicks when the state flips quickly: with a clip of 1 second, the next
            // one has to wait more than 0.3 seconds.
            if (now - lastClickTime > 0.3f * length)
            {
                PlayClick();
                lastClickTime = now;
            }
        }
        // A pointer that left the switch lets it go.
        if (PointerInput* pointer = GuiManager::GetPointerInput(); pointer != nullptr && pointer->target != this)
            OnInput(kPointerClick, pointer->position.x, pointer->position.y, pointer->position.z);
        // Read again, because the release just above may have changed the state.
        lastOn = IsOn();
        return;
    }
    // Kept current outside a drag too, so a change made in between does not click when the next
    // drag begins.
    lastOn = on;
    if (!IsAlive(handle))
        return;
    // After a toggle the handle stays put for four updates, while settleDelay falls from 4 to 0,
    // and starts easing on the fifth.
    if (settleDelay < 1)
        handle->set_localPosition(ZizavEngine::Vector3Math::Lerp(handle->get_localPosition(), on ? onPosition : offPosition, step));
    else
        --settleDelay;
}
}
